/*
 * Start and the designer's bindings share one toggle, so a panel that is already open when the
 * scene starts gets closed.
 */
#include "props/Fading.h"

#include "platform/ui/PanelAnimation.h"

namespace props {

void Fading::FadeInOut() {
  if (platform::PanelAnimation* panel = PanelTweenStart.get()) panel->toggle();
}

void Fading::onStart() { FadeInOut(); }

void Fading::reflect(platform::TypeBuilder<Fading>& t) {
  t.field("PanelTweenStart", &Fading::PanelTweenStart);
  t.op("FadeInOut", &Fading::FadeInOut);
}

}  // namespace props
