#include "app/FramePacer.h"

#include <cmath>

namespace app {

int FramePacer::framesDue(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    owed_ = 0.0;
    return 1;
  }
  double gap = now - last_;
  last_ = now;
  if (gap < 0) gap = 0;
  const double steps = std::round(gap / step_);
  if (steps >= 1 && std::abs(gap - steps * step_) < snap) gap = steps * step_;
  owed_ += gap;
  // The margin keeps a sum of snapped steps from falling a rounding error short of the next one.
  int due = static_cast<int>(std::floor(owed_ / step_ + 1e-9));
  if (due > maxFrames_) {
    // Too far behind to catch up: the lost time is dropped, the game runs slower for a moment.
    owed_ = 0.0;
    return maxFrames_;
  }
  owed_ -= due * step_;
  if (owed_ < 0) owed_ = 0;
  return due;
}

}  // namespace app
