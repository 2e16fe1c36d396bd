// The exit confirmation that serves the whole game: one persistent object whose popup asks whether
// to quit when the player presses the back key or the menu's exit button. While the popup is open
// the game's time stands still.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

/// On a root object of the menu scene that carries the popup as a child, so both persist.
class exit : public platform::Component {
public:
  struct Statics {
    /// The one exit object that persists; empty at process start.
    platform::Ref<platform::Object> instanc;
  };
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// The popup panel; carries a PanelAnimation.
  platform::Ref<platform::Object> ExitPanel;
  /// True while the popup is open.
  bool exitcall = false;
  /// An object tagged "Player" in the scene where this component started, if any; nothing reads it.
  platform::Ref<platform::Object> Player;
  /// True after the player closed the popup.
  bool closepanel = false;

  /// Opens the popup and stops game time (the back key and the menu's exit button). Does nothing
  /// while it is open.
  void Exit();
  /// The popup's decline button: closes it and lets time run again. Does nothing after a close
  /// until the next opening.
  void exitclose();
  /// The popup's confirm button: asks the platform to quit the application.
  void Quit();

  /// Writes "Exit AD" one frame after the popup opened; places no ad.
  platform::Sequence ExitAd();

  /// When the scene starts it: the first exit object persists as `instanc`; any later one
  /// destroys its own object.
  void onStart() override;
  /// Each frame: the back key opens the popup, or declines it when it is open.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<exit>& t);
};

}  // namespace frontend
