// A simpler menu component: plays its press sound for the main buttons, runs the level panel's
// open/close animations and restarts the main panel's entrance animations.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

class MainMenuController : public platform::Component {
public:
  /// A loading object, shown by `LoadLevel`.
  platform::Ref<platform::Object> loading;
  /// Main-panel elements, each with a TweenOnEnable.
  std::vector<platform::Ref<platform::Object>> MMPanel;
  /// Level-panel elements, each with a PanelAnimation.
  std::vector<platform::Ref<platform::Object>> LSPanel;
  /// Not read by any operation.
  platform::Ref<platform::Object> Mainmenu;
  /// Copy of the stored unlock count, taken when the scene starts the component; nothing reads it.
  int maxLevelsUnlocked = 0;
  /// Not read by any operation.
  std::vector<platform::Ref<platform::Object>> levelsButt;

  /// Each plays the own object's AudioSource and nothing else.
  void PlayButton();
  void More();
  void Rate();
  /// Plays the AudioSource, then `LSAnimation`.
  void BackToMM();
  /// Toggles the open/close animation of every element of `LSPanel`, in order.
  void LSAnimation();
  /// Restarts the entrance tweens of every element of `MMPanel` from their start values.
  void MMAnimation();
  /// Shows `loading`.
  void LoadLevel();

  /// When the scene starts it: time runs; `maxLevelsUnlocked` from the store (default 1).
  void onStart() override;

  static void reflect(platform::TypeBuilder<MainMenuController>& t);

private:
  void playSound();
};

}  // namespace frontend
