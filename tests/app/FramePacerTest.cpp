// The window's game frames against the wall clock: one per step on average, the display's jitter
// snapped away, several to catch up after a slow picture (up to the limit), none on a fast screen.
#include <vector>

#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace app {
namespace {

TEST(FramePacer, RunsOneGameFramePerStepOfWallTimeWhateverTheScreensPace) {
  constexpr double step = 1.0 / 60.0;
  struct Case {
    const char* what;
    std::vector<double> gaps;  // wall seconds between drawn frames
    std::vector<int> frames;   // game frames due at each (the first call runs one)
  };
  const Case cases[] = {
      {"a 60 Hz screen", {step, step, step}, {1, 1, 1, 1}},
      {"a 60 Hz screen with jitter", {step + 0.0015, step - 0.0015, step + 0.001, step - 0.001}, {1, 1, 1, 1, 1}},
      {"a 120 Hz screen", {step / 2, step / 2, step / 2, step / 2}, {1, 0, 1, 0, 1}},
      {"a 30 Hz screen", {2 * step, 2 * step}, {1, 2, 2}},
      {"one slow picture", {step, 3 * step, step}, {1, 1, 3, 1}},
      {"a stall beyond the limit", {1.0, step}, {1, 4, 1}},
  };
  for (const Case& c : cases) {
    FramePacer pacer(step, 4);
    double now = 100.0;
    std::vector<int> due{pacer.framesDue(now)};
    for (double gap : c.gaps) due.push_back(pacer.framesDue(now += gap));
    EXPECT_EQ(due, c.frames) << c.what;
  }
}

TEST(FramePacer, OverAMinuteOfAnUnevenScreenTheGameKeepsTheWallClocksPace) {
  FramePacer pacer(1.0 / 60.0, 4);
  double now = 0.0;
  long frames = pacer.framesDue(now);
  const double gaps[] = {0.013, 0.021, 0.016, 0.019, 0.011};
  for (int i = 0; i < 3600; ++i) frames += pacer.framesDue(now += gaps[i % 5]);
  EXPECT_NEAR(static_cast<double>(frames), now * 60.0, 2.0);
}

TEST(FramePacer, ARestartLeavesOutTheTimeWhileTheLoopWasAway) {
  FramePacer pacer(1.0 / 60.0, 4);
  EXPECT_EQ(pacer.framesDue(10.0), 1);
  pacer.restart();
  EXPECT_EQ(pacer.framesDue(70.0), 1) << "a minute spent watching a replay is not caught up";
  EXPECT_EQ(pacer.framesDue(70.0 + 1.0 / 60.0), 1);
}

}  // namespace
}  // namespace app
