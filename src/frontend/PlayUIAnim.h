// A delayed trigger for a tweened menu item (and the fade panel): the menu waits the item's own
// `delay` before it plays the item's open/close animation.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

/// On an object that carries a PanelAnimation.
class PlayUIAnim : public platform::Component {
public:
  /// Seconds of scaled time the menu waits before it triggers this item's animation.
  float delay = 0.0f;

  /// Toggles the open/close animation of the own object once (opens it when closed, closes it when
  /// open). Nothing happens without a PanelAnimation on the object.
  void PlayAnim();

  static void reflect(platform::TypeBuilder<PlayUIAnim>& t);
};

}  // namespace frontend
