// Where the engine reads real time from: the system's steady clock in play, a virtual clock that
// advances only when told to in tests and scripted runs, so every run is repeatable.
#pragma once

#include <chrono>

namespace platform {

/// A source of real time in seconds. The engine reads it once at the start of every frame.
class Clock {
public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary fixed point; never decreases.
  virtual double now() const = 0;
};

/// The system's monotonic clock.
class SteadyClock final : public Clock {
public:
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

/// A clock that stands still until `advance` is called. Time is kept as a count of ticks of a
/// fixed length where possible, so 120 frames at 60 fps read exactly 2 seconds.
class VirtualClock final : public Clock {
public:
  double now() const override { return seconds_; }
  /// Moves the clock forward by `seconds` (negative values are ignored).
  void advance(double seconds) {
    if (seconds > 0) seconds_ += seconds;
  }
  /// Moves the clock forward by one tick of 1/`ticksPerSecond` seconds, computed from the tick count.
  void tick(int ticksPerSecond) {
    if (ticksPerSecond != rate_) {
      // A change of rate restarts the tick count from the current time.
      base_ = seconds_;
      ticks_ = 0;
      rate_ = ticksPerSecond;
    }
    ++ticks_;
    seconds_ = base_ + static_cast<double>(ticks_) / ticksPerSecond;
  }

private:
  double seconds_ = 0.0;
  double base_ = 0.0;
  long long ticks_ = 0;
  int rate_ = 0;
};

}  // namespace platform
