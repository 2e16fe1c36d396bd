/*
 * Plays the object's tweens forward from their beginning each time the component is enabled or
 * restarted.
 */
#include "platform/TweenOnEnable.h"

#include "platform/Object.h"
#include "platform/Tween.h"

namespace platform {

void TweenOnEnable::onEnable() { restart(); }

void TweenOnEnable::restart() {
  for (Tween* tween : object().getComponents<Tween>()) {
    tween->playForward();
    tween->resetToBeginning();
  }
}

}  // namespace platform
