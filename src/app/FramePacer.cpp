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
  owed_ += gap;
  // Within `snap` of a whole number of steps counts as that number: the time owed stays exact (a
  // little may be owed back), so the jitter is absorbed without the game drifting off the wall clock.
  const double nearest = std::round(owed_ / step_);
  int due = static_cast<int>(nearest >= 1 && std::abs(owed_ - nearest * step_) < snap ? nearest : std::floor(owed_ / step_));
  if (due > maxFrames_) {
    // Too far behind to catch up: the lost time is dropped, the game runs slower for a moment.
    owed_ = 0.0;
    return maxFrames_;
  }
  owed_ -= due * step_;
  return due;
}

}  // namespace app
