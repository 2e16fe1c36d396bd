// Opens a menu panel with its configured animation when the scene starts, and toggles it again for
// the buttons and events that the designer binds to it.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class PanelAnimation;
}  // namespace platform

namespace props {

/// Drives a panel animation it does not own.
class Fading : public platform::Component {
public:
  /// The panel to open or close. Editor-set.
  platform::Ref<platform::PanelAnimation> PanelTweenStart;

  /// Toggles the panel once: a closed panel opens, an open one closes. For editor-bound buttons
  /// and events; nothing without a panel.
  void FadeInOut();

  /// When the scene starts it: toggles the panel once, so a closed panel opens.
  void onStart() override;

  static void reflect(platform::TypeBuilder<Fading>& t);
};

}  // namespace props
