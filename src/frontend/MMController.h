// The main menu controller: owns the menu's screens (main panel, mission-type panel, vehicle panel,
// level grid), moves between them with short timed transitions that fade the screen, show the
// loading overlay and place the loading interstitials, and starts levels from the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/MMControllerStatics.h"
#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Button;
class Image;
class SceneLoadOperation;
class Text;
}  // namespace platform

namespace frontend {

/// One per menu scene, on the menu root object. Rebuilt with each menu load; its sequences end
/// with it (a level load ends every transition still running).
class MMController : public platform::Component {
public:
  using Statics = MMControllerStatics;
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// Number of unlocked levels, copied from the store by `Start_MainMenu` and `RewardComplete`.
  int LevelsUnlocked = 0;
  /// The clip played once on each menu button press (on the own object's AudioSource).
  std::string Button_Sound;
  /// The main panel's animated items, each with a PlayUIAnim and its own delay.
  std::vector<platform::Ref<platform::Object>> MMItems;
  /// The main panel.
  platform::Ref<platform::Object> MMPanel;
  /// Not read by any operation.
  std::vector<platform::Ref<platform::Object>> LSItems;
  /// The level grid panel.
  platform::Ref<platform::Object> TransportMissionPanel;
  /// The full-screen fade panel (a PanelAnimation).
  platform::Ref<platform::Object> FadePanel;
  /// The level buttons in level order: element k starts level k + 1.
  std::vector<platform::Ref<platform::Object>> allLevels;
  /// The loading overlay.
  platform::Ref<platform::Object> loading;
  /// Not read by any operation.
  platform::Ref<platform::Object> Vell_Splash;
  /// The settings panel (a PanelAnimation).
  platform::Ref<platform::Object> SettingsPanel;
  /// The low- and high-quality buttons of the settings panel.
  platform::Ref<platform::Button> lowQ;
  platform::Ref<platform::Button> highQ;
  /// The stored graphics choice (0 low, 1 high), copied by `Start_MainMenu`, which also hands it to
  /// the renderer.
  int graphicsQuality = 0;
  /// While true, `Asyncimg` follows the progress of the pending scene load.
  bool issyncing = false;
  /// The load-progress image, filled from 0 to 1.
  platform::Ref<platform::Image> Asyncimg;
  /// Not read by any operation.
  platform::Ref<platform::Object> loadingasyncimage;
  /// The mission-type panel.
  platform::Ref<platform::Object> LevelTypePanel;
  /// The coin balance label.
  platform::Ref<platform::Text> coinstext;
  /// The vehicle panel.
  platform::Ref<platform::Object> CarSelectPanel;
  /// The vehicle carousel's object; not read by the menu's operations.
  platform::Ref<platform::Object> carselectionswipe;

  // --- Buttons of the menu scene ---

  /// Press sound; the transition `MM` to the vehicle panel, for the road levels (a stunt scene
  /// chosen earlier is forgotten).
  void PlayButton();
  /// Press sound; remembers the stunt scene `Lt` for `StartStuntLevel`; `LevelTypeToCarSelct`.
  void SelectLevelType(std::string Lt);
  /// Press sound; `LYToMM` back to the main panel.
  void BackToMMfromLeveltypePanel();
  /// Press sound; `MMToLS` to the level grid. The carousel calls it once the vehicle is stored.
  void TransportMissionActive();
  /// Press sound; `CarToLt` back to the vehicle panel.
  void BackFromLevelToCarSelection();
  /// Press sound; `LSToMM` back to the main panel.
  void BackToMM();
  /// Toggles the settings panel (no sound).
  void Settings();
  /// Stores low graphics (0); the low button stops taking clicks, the high one takes them.
  void LowQ();
  /// Stores high graphics (1); the low button takes clicks, the high one stops.
  void HighQ();
  /// The coin label shows the stored balance in plain decimal digits. The carousel calls it.
  void UpdateCoins();
  /// Press sound; opens the maker's developer page in the store; the event "MoreCliked".
  void More();
  /// Press sound; clears "isShowRateUs"; opens the game's page in the store.
  void Rate();
  /// Press sound only.
  void Brackenfall();
  /// Opens the exit confirmation.
  void ExitFromMain();
  /// Starts `MainMenuAd`.
  void CallMainMenuAd();
  /// Press sound; `LoadStuntLevel` into the scene chosen on the mission-type panel.
  void StartStuntLevel();
  /// Starts level `levelno`: records it in the current-level holder and `currentLevel`, then
  /// `LoadingLevel`. No sound and no unlock check: the button's interactable flag is the gate.
  void LoadLevel(int levelno);
  /// After a rewarded video: one more level unlocked, while fewer than the level buttons are.
  void RewardComplete();
  /// Prepares the menu: time runs, the stored unlock count and graphics choice are read (the choice
  /// becomes the renderer's setting: 0 low, any other value high), and the buttons of the unlocked
  /// levels take clicks. The start-up overlay calls it once per menu load.
  void Start_MainMenu();

  /// Schedules each main-panel item's PlayAnim after the item's own delay (delayed calls).
  void playMenuItemsAnimation();
  /// True when the vehicle panel was reached for a stunt scene (the mission-type panel), so its
  /// one start button leads there instead of to the level grid.
  bool stuntChosen() const { return !LevelToloadAfterCarSelect.empty(); }

  // --- Timed transitions (scaled seconds; they stand still while the time scale is 0) ---

  /// Main panel to the vehicle panel, 5 s: fade, 1 s, the overlay and Loading1, 3 s, fade, 1 s.
  platform::Sequence MM();
  /// Mission types to the vehicle panel, 1 s behind the fade, with the item animation.
  platform::Sequence LevelTypeToCarSelct();
  /// Mission types back to the main panel, 1 s behind the fade, with the item animation.
  platform::Sequence LYToMM();
  /// Vehicle panel to the level grid, 2 s under the loading overlay, no fade, Loading1.
  platform::Sequence MMToLS();
  /// Level grid back to the vehicle panel, 1 s behind the fade.
  platform::Sequence CarToLt();
  /// Vehicle panel back to the main panel, 1 s behind the fade, with the item animation.
  platform::Sequence LSToMM();
  /// Next frame: the Loading1 interstitial, then the line "Loading 1".
  platform::Sequence loading1Ad();
  /// The line "Main MEnu", then a frame; places no ad.
  platform::Sequence MainMenuAd();
  /// The overlay and Loading2; the level's file read ahead; 2 s later the scene named `levelno`
  /// and the event "LevelProgression" "Started" = "Level" + the current level.
  platform::Sequence LoadingLevel(int levelno);
  /// Fade, 1 s, fade with the overlay and Loading2, 1 s, then the chosen stunt scene.
  platform::Sequence LoadStuntLevel();
  /// Next frame: the Loading2 interstitial, then the line "Loading 2".
  platform::Sequence loading2Ad();

  /// When enabled: becomes `MMC`.
  void onEnable() override;
  /// When the scene starts it: time runs, the coin label is filled, the event "Mainmenu Started".
  void onStart() override;
  /// Each frame: while `issyncing`, `Asyncimg` shows the progress of the pending scene load.
  void onFrame() override;

  /// The scene load the progress image follows, if one was started (for tools and tests).
  const platform::SceneLoadOperation* pendingLoad() const { return myasync.get(); }

  /// Editor fields, run-time state, operations, sequences and the process statics.
  static void reflect(platform::TypeBuilder<MMController>& t);

private:
  void pressSound();
  void toggleFade();
  void enableLevelButtons();
  void openStorePage(const std::string& path, const std::string& id);
  void preloadScene(const std::string& name);
  void loadScene(const std::string& name);

  /// The scene load whose progress `Asyncimg` shows (started by the level starts).
  std::shared_ptr<platform::SceneLoadOperation> myasync;
  std::string LevelToloadAfterCarSelect;
  bool isalter = false;
};

}  // namespace frontend
