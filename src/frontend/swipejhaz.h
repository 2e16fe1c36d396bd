// The vehicle carousel of the main menu's vehicle panel: one vehicle card at a time on a strip that
// slides with swipes or panel buttons, three stat bars that glide between vehicles, and the start
// and buy buttons. Vehicle 0 is always owned; the others are bought with coins.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeBuilder.h"

namespace platform {
class AudioSource;
class Image;
class Text;
class TweenPosition;
struct Gesture;
}  // namespace platform

namespace frontend {

class MMController;

/// On the vehicle panel. Vehicles are numbered from 0 in the order of `Panel`'s children; every
/// per-vehicle list is indexed by that number, which is also the level scene's vehicle index.
class swipejhaz : public platform::Component {
public:
  /// The carousel's process statics.
  struct Statics {
    /// Copy of the shown vehicle's index; 0 when the carousel first runs.
    int aircraftIndex = 0;
  };
  /// The statics of `engine`'s run.
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// The not-enough-coins message, shown when a purchase falls short; the scene hides it again.
  platform::Ref<platform::Object> notenoughcoins;
  /// The strip of vehicle cards that slides left and right.
  platform::Ref<platform::Object> buttonPanel;
  /// Not read by any operation.
  platform::Ref<platform::Object> start;
  /// Index of the vehicle shown; 0 when the carousel first runs.
  int currentIndex = 0;

private:
  // Written when a swipe starts; read by no operation.
  platform::Vec3 origPos{0, 0, 0};
  platform::Vec3 pos{0, 0, 0};

public:
  /// Not read by any operation.
  platform::Ref<platform::Object> leftbutton;
  platform::Ref<platform::Object> rightbutton;

private:
  // False while the strip slides.
  bool canMove = true;

public:
  /// Not read by any operation.
  platform::Ref<platform::Object> MainMenuController;
  /// Per-vehicle engine value, a bar fill from 0 to 1.
  std::vector<float> Engine;
  /// Per-vehicle top-speed value, 0 to 1.
  std::vector<float> TopSpeed;
  /// Per-vehicle armour value, 0 to 1.
  std::vector<float> Armour;
  /// The three stat bars (filled images).
  platform::Ref<platform::Image> Engine_Bar;
  platform::Ref<platform::Image> TopSpeed_Bar;
  platform::Ref<platform::Image> Armour_Bar;

private:
  // True while the bars move.
  bool toLerp = false;

public:
  /// Seconds of game time a bar movement takes.
  float timeToLerp = 0.5f;
  /// Bar values at the start of the movement: engine, top speed, armour.
  std::vector<float> initialValue;
  /// Bar values at the end of the movement, same order.
  std::vector<float> finalValue;

private:
  // Game time at which the movement began.
  double timeStartedLerping = 0.0;

public:
  /// Not read by any operation.
  int MaxLevelUnlocked = 0;
  /// Number of vehicles: the child count of `Panel`, taken each time the component is enabled.
  int Iterations = 0;
  /// The parent whose children are the vehicle cards.
  platform::Ref<platform::Object> Panel;

private:
  // The menu controller found when the carousel first runs; read by no operation.
  platform::Ref<MMController> mainmenu;

public:
  /// The start button, shown for an owned vehicle.
  platform::Ref<platform::Object> StartLevel_button;
  /// Price of each vehicle in coins as decimal digits; shown on the buy button, parsed to buy.
  std::vector<std::string> TotalCoins;
  /// Per-vehicle price badge on the card, shown while that vehicle is shown and locked.
  std::vector<platform::Ref<platform::Object>> CoinsBuyImages;
  /// The buy button; its first child carries the price label.
  platform::Ref<platform::Object> coins_Button;
  /// Per-vehicle name label; only the shown vehicle's is visible.
  std::vector<platform::Ref<platform::Object>> CarNames;
  /// The new-vehicle banner, shown for 1 second of game time after a purchase.
  platform::Ref<platform::Object> NewCarsUnlocked;
  /// Optional: the player's coin balance beside the buy button, kept up to date while the panel
  /// shows (each time it opens, on every move and after a purchase).
  platform::Ref<platform::Text> balanceText;
  /// The clip (content/sounds) a purchase plays over the slide sound; empty: silent.
  std::string buyClip = "coin";

private:
  void showBalance();
  // The carousel's own audio source (the slide sound), taken when enabled.
  platform::Ref<platform::AudioSource> ad;

public:
  /// Next vehicle: slides the strip left (unless sliding, or on the last vehicle).
  void MoveLeft();
  /// Previous vehicle: slides the strip right (unless sliding, or on vehicle 0).
  void MoveRight();
  /// Starts the bars' movement from vehicle `PreviousIndex`'s values to `CurrentIndex`'s and shows
  /// the badge, name and buttons of the shown vehicle. Values missing from a list count as 0.
  void Show_Statistics(int CurrentIndex, int PreviousIndex);
  /// Buys the shown vehicle when the stored balance covers its price; otherwise, or when the price
  /// is not a whole number of coins, shows `notenoughcoins` and stores nothing.
  void BuyCars();
  /// Records the shown vehicle for the level scene, then goes on through the menu: into the stunt
  /// scene when one was chosen on the mission-type panel, else to the level grid.
  void StartLevel();

  /// Touch-gesture handlers: only the end of a swipe acts (Right: `MoveRight`, Left: `MoveLeft`).
  void On_SwipeStart(const platform::Gesture& gesture);
  void On_Swipe(const platform::Gesture& gesture);
  void On_SwipeEnd(const platform::Gesture& gesture);

  /// After 0.5 s of game time: the slide's tween is removed and the carousel moves again.
  platform::Sequence ChangePos();
  /// After 1 s of game time: the new-vehicle banner hides.
  platform::Sequence newcar();

  /// When enabled: finishes a slide or banner that hiding the panel cut short, subscribes the
  /// gesture handlers, counts the vehicles, takes the audio source.
  void onEnable() override;
  /// When disabled: unsubscribes the gesture handlers. When the panel itself is hidden, a slide or
  /// banner still waiting is finished the next time it is enabled (its sequence ended with it).
  void onDisable() override;
  /// When destroyed: the handlers are gone too (also for a carousel destroyed while disabled).
  void onDestroy() override;
  /// When the scene first runs it: back at vehicle 0; finds the menu controller.
  void onStart() override;
  /// Each physics step: the stat bars' movement.
  void onPhysicsStep() override;

  static void reflect(platform::TypeBuilder<swipejhaz>& t);

private:
  void move(int step);
  void unsubscribe();
  void endSlide();
  void finishCutShort();
  bool owned(int index) const;
  float valueAt(const std::vector<float>& values, int index) const;

  platform::Ref<platform::TweenPosition> slide_;
  int gestureListeners_[3] = {0, 0, 0};
  bool bannerShowing_ = false;
  bool slideCutShort_ = false;
  bool bannerCutShort_ = false;
};

}  // namespace frontend
