// The main menu controller's process statics: the flags that carry menu state across scene loads
// for the life of one run of the game. They live apart from the menu controller itself, so that the
// level screens can set the direct-entry flag without the menu's header.
#pragma once

#include "platform/base/Handle.h"

namespace platform {
class Engine;
}

namespace frontend {

class MMController;

/// The statics of `MMController`, kept per engine (`engine.statics<MMControllerStatics>()`); the menu
/// controller names this struct as its own `MMController::Statics` and registers these fields.
struct MMControllerStatics {
  /// The controller of the menu scene loaded now; set when that controller is enabled. The start-up
  /// overlay calls it.
  platform::Ref<MMController> MMC;
  /// The menu's direct-entry flag: set by a level scene just before it loads the menu; read and
  /// cleared by the start-up overlay, which then reveals the menu at once instead of the splash.
  bool DirectLS = false;
  /// False until the start-up overlay has run once in this process.
  bool isSecondLoad = false;
  /// The number of the last level started from the level grid; 0 until then.
  int currentLevel = 0;
};

}  // namespace frontend
