/*
 * Moves a linear progress between 0 and 1 in the current direction and hands the curve's result to
 * the subclass's `apply`. The play methods keep the progress, so turning round midway continues
 * from there.
 */
#include "platform/anim/Tween.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

void Tween::play(int direction) {
  direction_ = direction;
  arrived_ = false;
  setEnabled(true);
}

void Tween::playForward() { play(1); }

void Tween::playReverse() { play(-1); }

void Tween::resetToBeginning() {
  factor_ = direction_ > 0 ? 0.0f : 1.0f;
  delayLeft_ = -1.0f;
  arrived_ = false;
  apply(curve.evaluate(factor_));
}

void Tween::onFrame() {
  if (arrived_) {
    setEnabled(false);
    return;
  }
  const Time& time = engine().time();
  float dt = static_cast<float>(ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
  if (delayLeft_ < 0.0f) delayLeft_ = std::max(0.0f, delay);
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // With 0.1 s of delay left and a 0.25 s frame, the tween moves by 0.15 s.
    dt = -delayLeft_;  // the part of this frame left after the delay
    delayLeft_ = 0.0f;
  }
  const float step = duration > 0.0f ? dt / duration : 1.0f;
  factor_ = std::clamp(factor_ + static_cast<float>(direction_) * step, 0.0f, 1.0f);
  apply(curve.evaluate(factor_));
  if ((direction_ > 0 && factor_ >= 1.0f) || (direction_ < 0 && factor_ <= 0.0f)) {
    // Set before the callbacks run, so one that calls `playReverse` leaves the tween enabled.
    arrived_ = true;
    setEnabled(false);
    onFinished.invoke();
  }
}

}  // namespace platform
