// The screens of a level scene: briefing and start panels, the one-time control tutorial, the HUD
// readouts, pause, completion and failure panels, and the ways out of a level. It is also the level's
// only writer of progress (coins, unlocked levels) and places the level's ads and analytics events.
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Text;
}  // namespace platform

namespace common {
class CrashFlag;
}

namespace play {

class GameManagerScript;

/// One per level scene. The level controller calls `LevelComlete`, `LevelFailed` and `UpdateStunt`;
/// the panels' buttons call the other operations. Panel objects are owned by the scene; this
/// component only shows and hides them.
class UIController : public platform::Component {
public:
  /// Process statics: they live as long as the engine (one run of the game).
  struct Statics {
    /// The control tutorial is still due in this process.
    bool tut = true;
  };
  /// The statics of `engine`'s process.
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// The HUD root; hidden while a panel covers the level.
  platform::Ref<platform::Object> InGameUI;
  /// The pause panel.
  platform::Ref<platform::Object> PausePanel;
  /// The completion panel.
  platform::Ref<platform::Object> LevelCompleteP;
  /// The failure panel; holds the revive button, an object named "Revive".
  platform::Ref<platform::Object> LevelFailedP;
  /// The mission briefing panel, closed by `HintOk`.
  platform::Ref<platform::Object> briefPanel;
  /// The start panel, closed by `StartLevel`.
  platform::Ref<platform::Object> levelStartPanel;
  /// The pause button (kept for the scene; nothing here drives it).
  platform::Ref<platform::Object> PauseButton;
  /// A briefing shown during the level, closed by `BriefEndOk`.
  platform::Ref<platform::Object> MideBriefPanel;
  /// The loading overlay shown while a scene change is pending.
  platform::Ref<platform::Object> loading;
  /// Optional: the clock's tick sound (an object with an AudioSource), muted while paused.
  platform::Ref<platform::Object> TimerTick;
  /// Optional: the tutorial overlay.
  platform::Ref<platform::Object> TutorialPanel;
  /// Third tutorial hint.
  platform::Ref<platform::Object> tilt;
  /// Second tutorial hint.
  platform::Ref<platform::Object> airbrakes;
  /// First tutorial hint.
  platform::Ref<platform::Object> throttle;
  /// The flip banner; the level controller shows it on every counted flip.
  platform::Ref<platform::Object> stunt;
  /// The stunt goal line of the briefing.
  platform::Ref<platform::Text> summarytext;
  /// The coin balance.
  platform::Ref<platform::Text> coinstext;
  /// Kept for the scene; nothing reads it.
  int nextlevel = 0;
  /// The extra-time offer; the level controller shows it at 00:22 and hides it when time is added.
  platform::Ref<platform::Object> extraTime;
  /// Kept for the scene; nothing reads it.
  float direction = 0.0f;
  /// The coin award notice (an object with a Text).
  platform::Ref<platform::Object> showCoins;
  /// The drift points.
  platform::Ref<platform::Text> DriftText;

private:
  /// The level controller, found by type when the scene starts this component.
  platform::Ref<GameManagerScript> gm;

public:
  /// The checkpoint notice; the checkpoints show it.
  platform::Ref<platform::Object> CheckPointUi;

private:
  /// The control glue of the active vehicle, found on `gm.Vehicle` at start; none if it has none.
  platform::Ref<common::CrashFlag> cr;

public:
  /// The reward video popup.
  platform::Ref<platform::Object> RewardVideoPOpup;
  /// The notice that no video is available.
  platform::Ref<platform::Object> VideoNotAvalible;
  /// The flip counter (shown only in levels that ask for flips).
  platform::Ref<platform::Text> TotalStuntsTex;
  /// Optional: the completion panel's line with the run's time on the clock.
  platform::Ref<platform::Text> runTimeText;
  /// Optional: the completion panel's line with the level's best time and the run's difference to it.
  platform::Ref<platform::Text> bestTimeText;
  /// Optional: the completion panel's mark of a new best time; hidden otherwise.
  platform::Ref<platform::Object> newBestMark;
  /// Optional: the completion panel's reward line, "+100" (beside a coin icon).
  platform::Ref<platform::Text> rewardText;
  /// Optional: the completion panel's unlock line, "Level 5 unlocked"; empty when nothing opened.
  platform::Ref<platform::Text> unlockText;
  /// Optional: the failure panel's title, what ended the level ("Time's up", "Crashed", ...).
  platform::Ref<platform::Text> failTitle;
  /// Optional: the failure panel's line under the title, what happened and whether a revive waits.
  platform::Ref<platform::Text> failText;
  /// Clips (content/sounds) played over the click on this object's audio source: coins paid (an
  /// award, a drift payout), the completion panel and the failure panel. Empty: silent.
  std::string coinClip = "coin";
  std::string completeClip = "complete";
  std::string failClip = "fail";

private:
  /// Kept for dumps; nothing reads it.
  float t = 0.0f;
  /// Drift points collected towards the next coin payout.
  int score_temp = 0;

public:
  /// When the scene starts it: "LevelStarted" + scene name, finds `gm` and `cr`, fills the briefing
  /// line (the flips a stunt level asks for; other levels keep the scene's own line) and the flip
  /// counter. An open briefing stops game time until the level is started.
  void onStart() override;

  /// Briefing button: click, `StartLevel()`, hide the briefing.
  void HintOk();
  /// Start button: click, time scale 1, show the HUD, the tutorial once per process, hide the panel.
  void StartLevel();
  /// Time scale 1, camera listener on, HUD shown, pause panel hidden.
  void StartLevelsub();
  /// Mid-level briefing button: hide it, time scale 1.
  void BriefEndOk();
  /// Pause button: big banner, time stopped, sound off, pause panel, next-frame interstitial, event.
  void PauseGame();
  /// Pause panel button: undoes `PauseGame`.
  void ResumeGame();
  /// Called by the level controller at a successful end: completion panel, unlock, +100 coins, and
  /// the panel's lines say what was paid and opened.
  void LevelComlete();
  /// Called by the level controller at a failed end: failure panel with the reason, revive only
  /// after a checkpoint.
  void LevelFailed();
  /// Restart buttons: reload the active scene by name.
  void Restart();
  /// The "Revive" button: a revive is pending for the reload, then `Restart()`.
  void RevivePlayer();
  /// Menu buttons: load build index 0 with the menu's direct-entry flag set.
  void BackToMM();
  /// Next-level button: the loading overlay, then the menu four real seconds later.
  void LoadNextLevel();
  /// Flip counter = completed "/" required, from the level controller; hidden when none are required.
  void UpdateStunt();
  /// Coin text = the stored balance.
  void UpdateCoins();
  /// Adds `c` coins (stopping at the largest int), shows the notice for 5 scaled seconds.
  void GiveCoins(int c);
  /// One drift point, shown on the drift label (which it shows); every 1000th pays 1000 coins.
  void UpdateDriftPoints();
  /// Reward popup buttons: hides the big banner; "showpopup" shows the popup, "hidePopup" and
  /// "showad" hide it. Requests no video.
  void WatchVideo(std::string todo);
  /// The lean control: passes `f` to the vehicle's `CarRotate.Rotate` (its registered operation, so
  /// the lean reaches whatever the control glue does with it); nothing without control glue.
  void RotateAngelCar(float f);

  /// The tutorial: 9.5 real seconds of hints with game time stopped.
  platform::Sequence Tutorial();
  /// Hides the coin notice after 5 scaled seconds.
  platform::Sequence cf();
  /// Next frame: the `Pause` interstitial.
  platform::Sequence PauseAd();
  /// Next frame: the `Complete` interstitial.
  platform::Sequence GameplayAd();
  /// Next frame: the `Fail` interstitial.
  platform::Sequence GameplayAdFail();
  /// Four real seconds, then the menu (direct entry) and "LevelProgression"/"Next".
  platform::Sequence Loading();
  /// Loading overlay, two real seconds, then "NewMainMenu" (direct entry).
  platform::Sequence GameFinishLoading();
  /// Hides the no-video notice after one real second.
  platform::Sequence Notavail();

  /// Registers the fields (in the designer's order), the `tut` static, the operations and the named
  /// sequences.
  static void reflect(platform::TypeBuilder<UIController>& t);

private:
  /// The failure panel's title and line, from the level controller's reason.
  void showFailure(bool revive);
  void playClick();
  void playOneShot(const std::string& clip);
  void setCameraListener(bool enabled);
  void setTickVolume(float volume);
  int currentLevel();
  void showTimeAgainstBest();
};

}  // namespace play
