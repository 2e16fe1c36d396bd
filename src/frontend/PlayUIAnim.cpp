/*
 * Toggles the object's panel animation on request; the delay is only stored here, and the menu
 * controller applies it when scheduling.
 */
#include "frontend/PlayUIAnim.h"

#include "platform/ui/PanelAnimation.h"

namespace frontend {

void PlayUIAnim::PlayAnim() {
  if (auto* animation = getComponent<platform::PanelAnimation>()) animation->toggle();
}

void PlayUIAnim::reflect(platform::TypeBuilder<PlayUIAnim>& t) {
  t.field("delay", &PlayUIAnim::delay).op("PlayAnim", &PlayUIAnim::PlayAnim);
}

}  // namespace frontend
