/*
 * Turns clock readings into real and scaled frame times, measured from the reading given to
 * start().
 */
#include "platform/base/Time.h"

#include <algorithm>

namespace platform {

void Time::setTimeScale(double scale) {
  scale = std::max(0.0, scale);
  if (scale == timeScale_) return;
  timeScale_ = scale;
  if (onTimeScaleChanged) onTimeScaleChanged(scale);
}

void Time::start(double clockNow) {
  startClock_ = clockNow;
  lastReal_ = 0.0;
}

void Time::beginFrame(double clockNow) {
  ++frame_;
  real_ = std::max(lastReal_, clockNow - startClock_);
  unscaledDelta_ = real_ - lastReal_;
  lastReal_ = real_;
  // The cap comes before the scale: a 0.5 s frame at scale 2 advances time_ by 2/3 s.
  deltaTime_ = std::min(unscaledDelta_, maxFrameDelta) * timeScale_;
  time_ += deltaTime_;
}

}  // namespace platform
