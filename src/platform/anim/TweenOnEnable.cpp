/*
 * Enabling and the reflected "Restart" operation share `restart()`, which sets each tween's
 * direction before it rewinds.
 */
#include "platform/anim/TweenOnEnable.h"

#include "platform/anim/Tween.h"
#include "platform/core/Object.h"

namespace platform {

void TweenOnEnable::onEnable() { restart(); }

void TweenOnEnable::restart() {
  for (Tween* tween : object().getComponents<Tween>()) {
    tween->playForward();
    tween->resetToBeginning();
  }
}

}  // namespace platform
