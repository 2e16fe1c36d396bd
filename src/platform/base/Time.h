// The frame's view of time, read once per frame from the engine's clock.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// Time as the game reads it. Owned by the engine; the values change only at the start of a frame,
/// so inside a physics step `deltaTime()` is still the frame's and the step's length is
/// `fixedDeltaTime()`.
class Time {
public:
  /// Length of one physics step in scaled seconds.
  static constexpr double fixedStep = 0.02;
  /// A frame longer than this counts as this long in scaled time (a stall does not fling the game).
  static constexpr double maxFrameDelta = 1.0 / 3.0;

  /// Scaled seconds of the current frame (real delta times the time scale).
  double deltaTime() const { return deltaTime_; }
  /// Real seconds since the previous frame.
  double unscaledDeltaTime() const { return unscaledDelta_; }
  /// The physics step's delta in scaled seconds: always `fixedStep`.
  double fixedDeltaTime() const { return fixedStep; }
  /// Scaled game time since start-up.
  double time() const { return time_; }
  /// Real time since start-up.
  double realtimeSinceStartup() const { return real_; }
  /// The number of the current frame: 1 during the first frame, 0 before it.
  std::uint64_t frameCount() const { return frame_; }

  double timeScale() const { return timeScale_; }
  /// Sets the global time scale (negative values count as 0). Listeners hear of real changes only.
  void setTimeScale(double scale);

  /// Called once by the engine when it is made, with the time its clock reads.
  void start(double clockNow);
  /// Called by the engine at the start of every frame.
  void beginFrame(double clockNow);
  /// Called by the engine after each change of the time scale.
  std::function<void(double)> onTimeScaleChanged;

private:
  double startClock_ = 0.0;
  double lastReal_ = 0.0;
  double real_ = 0.0;
  double unscaledDelta_ = 0.0;
  double deltaTime_ = 0.0;
  double time_ = 0.0;
  double timeScale_ = 1.0;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
