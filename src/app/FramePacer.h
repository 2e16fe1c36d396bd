// How many game frames the window runs per drawn frame. Game time advances by one fixed step per
// game frame, as in a scripted run, so what the player did can be replayed to the same end; the
// pacer keeps the game frames in step with the wall clock: one per step of wall time on average,
// more when drawing falls behind (up to a limit: beyond it the game slows down rather than jump),
// none when the screen is drawn faster than the game runs.
#pragma once

namespace app {

/// Plain arithmetic over the wall times it is told; no clock of its own.
class FramePacer {
public:
  /// `step` is the game frame's length in seconds; at most `maxFrames` are run per drawn frame.
  explicit FramePacer(double step = 1.0 / 60.0, int maxFrames = 4) : step_(step), maxFrames_(maxFrames) {}

  /// The number of game frames to run now, at wall time `now` (seconds; never decreasing). The
  /// first call runs one. Time owed within `snap` of a whole number of steps counts as that many,
  /// so a display's refresh jitter does not make one frame run twice and the next none.
  int framesDue(double now);

  /// Leaves out the time since the last call (after a pause of the loop, such as watching a replay).
  void restart() { started_ = false; }

  static constexpr double snap = 0.002;

private:
  double step_;
  int maxFrames_;
  bool started_ = false;
  double last_ = 0.0;
  double owed_ = 0.0;
};

}  // namespace app
