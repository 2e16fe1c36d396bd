// A menu-scene helper that starts a level from a button: it records the level in the current-level
// holder and loads the level's scene. It stands in for the level grid's start until the menu
// controller (with its loading overlay, interstitial and start event) takes that job over.
#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace frontend {

/// Put on a menu object and bind a button's click to `StartLevelNow` with the level number.
class LevelStartHelper : public platform::Component {
public:
  /// Records `levelno` as the current level (the holder `LevelContainer.instance` and the menu's
  /// `currentLevel` static) and requests the scene named by `levelno` in decimal. Without a holder
  /// only the menu's static is written; a scene that is not in the catalogue is refused by the
  /// scene manager with a log line.
  void StartLevelNow(int levelno);

  /// Registers `StartLevelNow`.
  static void reflect(platform::TypeBuilder<LevelStartHelper>& t);
};

}  // namespace frontend
