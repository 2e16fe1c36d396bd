// The touch-gesture package: directions of drags, the notifications of a pointer drag (start once
// past the threshold, a swipe per move, the end on release), taps, flicks, cancelled drags, and the
// automation driver's queued swipes, all handed out at the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/TestEngine.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/TouchGestures.h"

namespace platform {
namespace {

// Y grows upwards here, so {0, 150} is expected to be Up and {5, -150} Down.
struct DirectionCase {
  Vec2 vector;
  SwipeDirection expected;
};

TEST(TouchGestures, DirectionOfADrag) {
  // Neighbouring cases pin the two limits. A drag must be longer than 30, since 30 gives None and
  // 31 gives Right. The smaller component may be at most about 0.57 of the larger, so 57 against
  // 100 still has a direction while 58 against 100 is Other.
  const std::vector<DirectionCase> cases = {
      {{-200, 0}, SwipeDirection::Left},    {{200, 10}, SwipeDirection::Right},  {{0, 150}, SwipeDirection::Up},
      {{5, -150}, SwipeDirection::Down},    {{100, 100}, SwipeDirection::Other}, {{-100, -90}, SwipeDirection::Other},
      {{10, 10}, SwipeDirection::None},     {{30, 0}, SwipeDirection::None},     {{31, 0}, SwipeDirection::Right},
      {{-100, 57}, SwipeDirection::Left},   {{-100, 58}, SwipeDirection::Other}, {{57, 100}, SwipeDirection::Up},
      {{0, 0}, SwipeDirection::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TouchGestures::directionOf(c.vector), c.expected) << c.vector.x << "," << c.vector.y;
}

class TouchGesturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& g = gestures();
    // All three handlers append to one list, so a test checks the order across the kinds of
    // notification as well as their contents.
    g.swipeStart.add([this](const Gesture& x) { record("start", x); });
    g.swipe.add([this](const Gesture& x) { record("swipe", x); });
    g.swipeEnd.add([this](const Gesture& x) { record("end", x); });
  }
  Engine& engine() { return run_.engine(); }
  TouchGestures& gestures() { return engine().service<TouchGestures>(); }
  void record(const char* kind, const Gesture& g) {
    seen.push_back(fmt::format("{} {} {},{}", kind, swipeDirectionName(g.swipe), g.position.x, g.position.y));
    last = g;
  }
  void frame() { run_.frames(1); }

  std::vector<std::string> seen;
  // The strings keep only kind, direction and position; times, deltas and lengths are read from
  // this latest gesture.
  Gesture last;
  // Declared before run_, which takes its address. Members are destroyed in reverse order, so the
  // registry, seen and last all outlive the engine whose handlers write to them.
  TypeRegistry types_;
  tests::TestEngine run_{{.types = &types_, .tempContent = false, .keepLog = false}};
};

TEST_F(TouchGesturesTest, ADragStartsPastTheThresholdSwipesOnEachMoveAndEndsOnRelease) {
  frame();
  gestures().pointerDown({500, 300});
  gestures().pointerMove({480, 300});  // 20 px: still a possible tap
  // About 60 px from the press, so the drag starts here. The move that crosses the threshold gives
  // a start alone, without a swipe.
  gestures().pointerMove({440, 302});
  gestures().pointerMove({300, 305});
  EXPECT_TRUE(seen.empty()) << "nothing is handed out before the frame ends";
  frame();
  gestures().pointerUp({250, 306});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"start Left 440,302", "swipe Left 300,305", "end Left 250,306"}));
  EXPECT_EQ(last.startPosition, Vec2(500, 300));
  // The delta counts from the previous move at 300,305, while the length spans the whole drag from
  // 500,300: 250 to the left and 6 up.
  EXPECT_EQ(last.deltaPosition, Vec2(-50, 1));
  EXPECT_FLOAT_EQ(last.swipeLength(), std::hypot(250.0f, 6.0f));
  EXPECT_NEAR(last.actionTime, 1.0 / 60.0, 1e-9) << "real time from press to release";
}

TEST_F(TouchGesturesTest, TheDirectionFollowsTheWholeDragNotTheLastMove) {
  gestures().pointerDown({100, 100});
  gestures().pointerMove({100, 300});
  // The drag is now 300 right and 200 up, a ratio of 0.67, hence Other; this move by itself would
  // have been Right.
  gestures().pointerMove({400, 300});
  gestures().pointerUp({400, 300});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"start Up 100,300", "swipe Other 400,300", "end Other 400,300"}));
}

TEST_F(TouchGesturesTest, ATapNotifiesNothingAndAFlickWithoutMovesStillSwipes) {
  gestures().pointerDown({100, 100});
  // About 11 px from the press, and about 16 at the release, so the threshold is not reached and
  // no start is owed an end.
  gestures().pointerMove({110, 95});
  gestures().pointerUp({115, 95});
  frame();
  EXPECT_TRUE(seen.empty());

  gestures().pointerDown({100, 300});
  // With no move before it, the release is the first event past the threshold and has to yield
  // start, swipe and end together, at one position.
  gestures().pointerUp({100, 100});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"start Down 100,100", "swipe Down 100,100", "end Down 100,100"}));
}

TEST_F(TouchGesturesTest, ACancelledDragEndsWithoutASwipeEndAndStrayEventsAreIgnored) {
  // No pointer is down yet, so neither this move nor the release after it may begin a drag.
  gestures().pointerMove({300, 300});
  gestures().pointerUp({300, 300});
  gestures().pointerDown({100, 100});
  gestures().pointerMove({300, 100});
  // The start already waiting for the end of the frame is kept, but the drag is over, so the later
  // release finds nothing to end.
  gestures().pointerCancel();
  gestures().pointerUp({400, 100});
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"start Right 300,100"}));
}

TEST_F(TouchGesturesTest, QueuedSwipesArriveAsWholeGesturesOnceInTheirFrame) {
  // Each queued swipe ends 200 from the same point, 480,320: Right at 680,320 and Up at 480,520.
  // The first one's three notifications are complete before the second one's begin.
  engine().input().swipe(SwipeDirection::Right);
  engine().input().swipe(SwipeDirection::Up);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"start Right 680,320", "swipe Right 680,320", "end Right 680,320",
                                            "start Up 480,520", "swipe Up 480,520", "end Up 480,520"}));
  seen.clear();
  gestures().deliver();  // a second delivery in the same frame hands out nothing new
  frame();
  EXPECT_TRUE(seen.empty());
}

TEST_F(TouchGesturesTest, PointerGesturesComeBeforeTheFramesQueuedSwipes) {
  // Queued before the pointer is pressed, yet expected last: the order depends on the source, not
  // on the time of the call.
  engine().input().swipe(SwipeDirection::Left);
  gestures().pointerDown({100, 100});
  gestures().pointerUp({100, 400});
  frame();
  // Stops the test here if notifications are missing, as the lines below index the list; 2 and 5
  // are the ends of the two groups of three.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[2], "end Up 100,400");
  EXPECT_EQ(seen[5], "end Left 280,320");
}

}  // namespace
}  // namespace platform
