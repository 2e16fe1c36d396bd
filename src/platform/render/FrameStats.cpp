/*
 * Keeps recent frame timings in a ring and reports medians; physics time gathered during a frame
 * is split from the run time when `endFrame` closes it.
 */
#include "platform/render/FrameStats.h"

#include <algorithm>
#include <vector>

namespace platform {

void FrameStats::endFrame(double frameMs, double runMs, double drawMs) {
  Sample s;
  s.frame = frameMs;
  s.physics = physicsNow_;
  // A run of 10 ms with 4 ms of physics leaves 6 for logic, never below zero.
  s.logic = std::max(0.0, runMs - physicsNow_);
  s.draw = drawMs;
  samples_[count_ % window] = s;
  ++count_;
  physicsNow_ = 0;
}

FrameStats::Sample FrameStats::median() const {
  const std::size_t n = std::min(count_, window);
  if (n == 0) return {};
  auto med = [&](double Sample::*field) {
    std::vector<double> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(samples_[i].*field);
    // For an even count this picks the upper middle value: 1, 2, 3, 4 gives 3.
    std::nth_element(v.begin(), v.begin() + static_cast<long>(n / 2), v.end());
    return v[n / 2];
  };
  return {med(&Sample::frame), med(&Sample::logic), med(&Sample::physics), med(&Sample::draw)};
}
}  // namespace platform
