// The main menu controller's process statics: the flags that carry menu state across scene loads
// for the life of one run of the game. They live here, apart from the menu controller itself, so
// that the level screens can set the direct-entry flag before the menu exists in the build.
#pragma once

namespace platform {
class Engine;
}

namespace frontend {

/// The statics of `MMController`, kept per engine (`engine.statics<MMControllerStatics>()`). The menu
/// controller names this struct as its own `MMController::Statics`
/// (`using Statics = MMControllerStatics;`) and registers these fields as its static fields.
struct MMControllerStatics {
  /// The menu's direct-entry flag: set by a level scene just before it loads the menu; read and
  /// cleared by the start-up overlay, which then reveals the menu at once instead of the splash.
  bool DirectLS = false;
  /// False until the start-up overlay has run once in this process.
  bool isSecondLoad = false;
  /// The number of the last level started from the level grid; 0 until then.
  int currentLevel = 0;
};

}  // namespace frontend
