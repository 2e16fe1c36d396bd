// Time as the game reads it: scaled and real time, waits under a stopped clock, the fixed physics
// steps per frame and the time scale signal.
#include "platform/base/Time.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

TEST(TimeTest, ScaledTimeFollowsTheScaleAndRealTimeDoesNot) {
  EngineHarness h(60);
  Time& t = h.engine().time();
  // 60 frames of 1/60 s make one second on both clocks.
  h.frames(60);
  EXPECT_EQ(t.frameCount(), 60u);
  EXPECT_NEAR(t.time(), 1.0, 1e-9);
  EXPECT_NEAR(t.realtimeSinceStartup(), 1.0, 1e-9);

  t.setTimeScale(0.5);
  h.frames(60);
  EXPECT_NEAR(t.deltaTime(), 1.0 / 120, 1e-9);
  EXPECT_NEAR(t.unscaledDeltaTime(), 1.0 / 60, 1e-9);
  // The second before the change stays as it was: 1.0 + 60 * (1/120) = 1.5. A new scale affects
  // only the frames after it.
  EXPECT_NEAR(t.time(), 1.5, 1e-9);
  EXPECT_NEAR(t.realtimeSinceStartup(), 2.0, 1e-9);

  t.setTimeScale(0);
  h.frames(30);
  EXPECT_EQ(t.deltaTime(), 0.0);
  EXPECT_NEAR(t.time(), 1.5, 1e-9);
  EXPECT_NEAR(t.realtimeSinceStartup(), 2.5, 1e-9);
  // The step length is a constant of the simulation: at scale 0 there are no steps, but their size
  // is still 0.02.
  EXPECT_EQ(t.fixedDeltaTime(), 0.02);
}

TEST(TimeTest, AStalledFrameCountsAtMostAThirdOfASecondOfGameTime) {
  EngineHarness h(60);
  h.frames(1);
  // The clock is moved by hand and the frame run directly, so the frame measures exactly 2.0 s.
  // Real time reports all of it, while game time is cut to 1/3 s.
  h.clock().advance(2.0);
  h.engine().runFrame();
  EXPECT_NEAR(h.engine().time().unscaledDeltaTime(), 2.0, 1e-9);
  EXPECT_NEAR(h.engine().time().deltaTime(), 1.0 / 3, 1e-9);
}

// Each kind of wait, started while the time scale is 0.
struct PausedWaitCase {
  const char* name;
  friend void PrintTo(const PausedWaitCase& c, std::ostream* os) { *os << c.name; }
  Wait wait;
  std::optional<std::uint64_t> resumesOnFrame;  // none: still waiting after 600 frames
};

// The wait is taken by value and so lives in the coroutine's own frame. The other two are
// references that must still be valid when the sequence resumes, long after this call has
// returned.
Sequence waitOnce(Wait wait, const Time& time, std::optional<std::uint64_t>& resumedOn) {
  co_await wait;
  resumedOn = time.frameCount();
}

class PausedWaitTest : public ::testing::TestWithParam<PausedWaitCase> {};

TEST_P(PausedWaitTest, OnlyScaledWaitsStandStillAtTimeScaleZero) {
  EngineHarness h(60);
  Probe& host = h.probe("Host");
  h.frames(1);
  // Stopped before the sequence starts, so the wait never sees any scaled time pass.
  h.engine().time().setTimeScale(0);
  std::optional<std::uint64_t> resumedOn;
  host.startSequence(waitOnce(GetParam().wait, h.engine().time(), resumedOn), "waitOnce");
  h.frames(600);
  // Comparing the optionals covers both outcomes: an empty one equals an empty one when the wait
  // is still pending.
  EXPECT_EQ(resumedOn, GetParam().resumesOnFrame);
}

// The sequence starts after frame 1, so a wait for the next frame resumes on frame 2 and 0.5 s of
// real time, 30 frames, ends on frame 31. A scaled wait of 0 needs no scaled time and so gets
// through even while stopped.
INSTANTIATE_TEST_SUITE_P(Waits, PausedWaitTest,
                         ::testing::Values(PausedWaitCase{"Scaled", waitScaled(0.5), std::nullopt},
                                           PausedWaitCase{"ScaledZeroIsNextFrame", waitScaled(0), 2},
                                           PausedWaitCase{"NextFrame", nextFrame(), 2},
                                           PausedWaitCase{"Real", waitReal(0.5), 31}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 2 s scaled wait started after `startAfter` frames, with `pausedFrames` frames at time scale 0
// in the middle of it.
struct TwoSecondCase {
  int startAfter;
  int pausedFrames;
};

class TwoSecondWaitTest : public ::testing::TestWithParam<TwoSecondCase> {};

TEST_P(TwoSecondWaitTest, ResumesExactlyOnTheFrameItsScaledTimeIsReached) {
  const auto [startAfter, pausedFrames] = GetParam();
  EngineHarness h(60);
  Probe& host = h.probe("Host");
  h.frames(startAfter);
  std::optional<std::uint64_t> resumedOn;
  host.startSequence(waitOnce(waitScaled(2.0), h.engine().time(), resumedOn), "two");
  h.frames(30);
  h.engine().time().setTimeScale(0);
  h.frames(pausedFrames);
  h.engine().time().setTimeScale(1);
  // 30 + 89 = 119 running frames are 1.983 s, just short of the 2 s. The one after that completes
  // them.
  h.frames(89);
  EXPECT_EQ(resumedOn, std::nullopt) << "one frame early";
  h.frames(1);
  // The paused frames push the result back one for one: {7, 45} resumes on 7 + 120 + 45 = 172.
  EXPECT_EQ(resumedOn, std::uint64_t(startAfter + 120 + pausedFrames));
}

// The start after 1000 frames checks that rounding, gathered by adding 1/60 so many times, does
// not move the result by a frame.
INSTANTIATE_TEST_SUITE_P(Starts, TwoSecondWaitTest,
                         ::testing::Values(TwoSecondCase{0, 0}, TwoSecondCase{7, 0}, TwoSecondCase{1000, 0},
                                           TwoSecondCase{7, 45}));

TEST(TimeTest, ASequenceStartedInOnStartResumes120FramesLater) {
  EngineHarness h(60);
  Probe& host = h.probe("Host");
  std::optional<std::uint64_t> resumedOn;
  host.on["start"] = [&](Probe& p) { p.startSequence(waitOnce(waitScaled(2.0), p.engine().time(), resumedOn)); };
  // The start hook runs within frame 1, so the wait ends on frame 1 + 120, the last one run here.
  h.frames(121);
  EXPECT_EQ(resumedOn, 121u);
}

// Physics steps of 0.02 s per frame.
struct StepCase {
  const char* name;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
  int fps;
  double timeScale;
  std::vector<int> stepsPerFrame;  // the first frames, one entry each
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, RunsTheStepsThatFitCappedAtATenthOfASecond) {
  const StepCase& c = GetParam();
  EngineHarness h(c.fps);
  h.probe("Body");
  h.engine().time().setTimeScale(c.timeScale);
  std::vector<int> steps;
  for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
    // The harness counts over the whole run, so the difference gives the steps of this frame
    // alone.
    const int before = h.count("Body:physics");
    h.frames(1);
    steps.push_back(h.count("Body:physics") - before);
  }
  EXPECT_EQ(steps, c.stepsPerFrame);
}

// Time left over is carried to the next frame. At 60 fps the first frame has 0.0167 s, too little
// for a step; the second reaches 0.0333 s, runs one and keeps 0.0133 s. Six frames make 0.1 s and
// five steps, then the pattern repeats. At 4 fps a frame of 0.25 s would fit 12 steps, but the cap
// of 0.1 s allows 5.
INSTANTIATE_TEST_SUITE_P(
    Rates, FixedStepTest,
    ::testing::Values(StepCase{"Fps60", 60, 1.0, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                      StepCase{"Fps50", 50, 1.0, {1, 1, 1, 1}},
                      StepCase{"Fps10", 10, 1.0, {5, 5, 5}},
                      StepCase{"Fps4CatchUpCapped", 4, 1.0, {5, 5, 5}},
                      StepCase{"Fps50HalfSpeed", 50, 0.5, {0, 1, 0, 1}},
                      StepCase{"Fps60Stopped", 60, 0.0, {0, 0, 0, 0, 0, 0}},
                      StepCase{"Fps10Stopped", 10, 0.0, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, InsideAPhysicsStepDeltaTimeIsTheFramesAndTheStepIsFixed) {
  EngineHarness h(10);
  Probe& p = h.probe("Body");
  std::vector<double> seen;
  p.on["physics"] = [&](Probe& self) {
    seen.push_back(self.engine().time().deltaTime());
    seen.push_back(self.engine().time().fixedDeltaTime());
    EXPECT_EQ(self.engine().time().frameCount(), 1u);
  };
  h.frames(1);
  // A frame of 0.1 s runs five steps, and each one records two values.
  ASSERT_EQ(seen.size(), 10u);
  for (std::size_t i = 0; i < seen.size(); i += 2) {
    EXPECT_NEAR(seen[i], 0.1, 1e-9);
    EXPECT_EQ(seen[i + 1], 0.02);
  }
}

TEST(TimeTest, SixtyFramesAtSixtyFpsRunFiftySteps) {
  EngineHarness h(60);
  h.probe("Body");
  h.frames(600);
  // 600 frames are 10 s, which is 500 steps of 0.02 s. A remainder lost between frames would show
  // in a run this long.
  EXPECT_EQ(h.count("Body:physics"), 500);
}

TEST(TimeTest, TimeScaleChangesAreReportedOncePerRealChange) {
  EngineHarness h;
  std::vector<double> heard;
  h.engine().signals().timeScaleChanged.add([&](double s) { heard.push_back(s); });
  Time& t = h.engine().time();
  // The scale starts at 1, so the first value is no change. Repeats are silent, and -2 is taken as
  // 0, which makes the 0 after it a repeat too.
  for (double s : {1.0, 0.0, 0.0, 1.0, 1.0, 0.5, -2.0, 0.0, 0.5})
    t.setTimeScale(s);
  EXPECT_EQ(heard, (std::vector<double>{0.0, 1.0, 0.5, 0.0, 0.5}));
  EXPECT_EQ(t.timeScale(), 0.5);
}

}  // namespace
}  // namespace platform::tests
