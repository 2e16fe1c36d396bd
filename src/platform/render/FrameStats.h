// Where a frame's time goes: logic (the engine's frame without the physics world), physics (the
// world's steps) and drawing, in milliseconds, with medians over the last frames for the F3 overlay
// and the frame benchmark.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/Engine.h"

namespace platform {

/// The frame-time service (`engine.service<platform::FrameStats>()`). Main thread only.
class FrameStats {
public:
  static constexpr std::size_t window = 120;

  struct Sample {
    double frame = 0, logic = 0, physics = 0, draw = 0;
  };

  explicit FrameStats(Engine&) {}

  /// Adds physics time spent during the current frame (`Engine::physicsMilliseconds`).
  void addPhysics(double ms) { physicsNow_ += ms; }
  /// Closes one frame: `frameMs` from the start of one frame to the next, `runMs` spent in
  /// Engine::runFrame (physics included), `drawMs` in drawing.
  void endFrame(double frameMs, double runMs, double drawMs);
  /// The frame closed last (zeros before the first).
  Sample last() const { return count_ ? samples_[(count_ - 1) % window] : Sample{}; }
  /// Medians of each column over the last `window` frames (zeros before the first frame).
  Sample median() const;
  std::size_t frames() const { return count_; }

private:
  std::array<Sample, window> samples_{};
  std::size_t count_ = 0;
  double physicsNow_ = 0;
};

}  // namespace platform
