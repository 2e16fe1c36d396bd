// The direction pointer: turns about the vertical axis only, towards the chosen target's x and z.
#include <cmath>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "props/LookAt.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

// Builds a small engine world per case, places a pointer and its targets, runs whole frames and
// compares the heading that results. PointerWorld supplies the setup; the tests change targets,
// index or positions, step the engine with frames() and then call expectHeading(), which also
// demands no tilt and no roll. Angles are compared through angleGap(), which folds a difference
// into -180 to 180 degrees, so 270 equals -90 and 359.9995 lies 0.0005 from 0.
float angleGap(float a, float b) { return std::remainder(a - b, 360.0f); }

/// A pointer at (0, 5, 0), first turned 10 degrees, with one target object.
struct PointerWorld {
  PointerWorld() {
    arrow.transform().setPosition(Vec3(0, 5, 0));
    // Ten degrees is none of the headings the targets in these tests give, so a pointer still at
    // 10 has not turned.
    arrow.transform().setEulerAngles(Vec3(0, 10, 0));
    pointer.target.push_back(&goal);
  }
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  Vec3 angles() const { return arrow.transform().eulerAngles(); }
  void expectHeading(float yaw) const {
    const Vec3 a = angles();
    EXPECT_NEAR(angleGap(a.x, 0), 0.0f, 1e-3f) << "no tilt";
    EXPECT_NEAR(angleGap(a.y, yaw), 0.0f, 1e-3f);
    EXPECT_NEAR(angleGap(a.z, 0), 0.0f, 1e-3f) << "no roll";
  }

  // Must stay the first member: the initialisers below call engine(), and members are built in
  // declaration order.
  platform::tests::TestEngine run_{{.types = &app::gameTypes()}};
  Object& arrow = engine().createObject("Arrow");
  LookAt& pointer = arrow.addComponent<LookAt>();
  Object& goal = engine().createObject("Goal");
};

TEST(LookAt, TurnsOnlyInHeadingWhateverTheTargetsHeight) {
  struct Case {
    Vec3 target;
    float yaw;
  };
  // Heading grows from +z towards +x: x = 10, z = 10 gives 45, and x = -10, z = 0 gives 270. The
  // first three cases differ in height alone and share 45.
  for (const Case& c : {Case{Vec3(10, 5, 10), 45}, Case{Vec3(10, 50, 10), 45}, Case{Vec3(10, -40, 10), 45},
                        Case{Vec3(0, -30, -10), 180}, Case{Vec3(-10, 100, 0), 270}, Case{Vec3(3, 5, 0), 90}}) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << "," << c.target.z);
    PointerWorld w;
    w.goal.transform().setPosition(c.target);
    w.frames(1);
    w.expectHeading(c.yaw);
    EXPECT_NEAR(w.arrow.transform().forward().y, 0.0f, 1e-5f);
    EXPECT_EQ(w.arrow.transform().position(), Vec3(0, 5, 0)) << "it only turns";
  }
}

TEST(LookAt, FacesTheTargetAtIndexIAndFollowsItAsItMovesOrIsReplaced) {
  PointerWorld w;
  Object& second = w.engine().createObject("Second");
  second.transform().setPosition(Vec3(-5, 0, 0));
  w.goal.transform().setPosition(Vec3(0, 0, 5));
  w.pointer.target.push_back(&second);
  w.pointer.i = 1;
  w.frames(1);
  w.expectHeading(270);
  w.pointer.i = 0;
  w.frames(1);
  w.expectHeading(0);
  w.goal.transform().setPosition(Vec3(5, 9, 0));
  w.frames(1);
  w.expectHeading(90);
  // The index stays 0 while the slot's content changes, so the swing from 90 to 270 shows that the
  // list is read again.
  w.pointer.target[0] = &second;  // the next goal of the mission
  w.frames(1);
  w.expectHeading(270);
}

TEST(LookAt, AnIndexOutOfRangeAGoneTargetOrOneStraightAboveLeavesItAsItIs) {
  struct Case {
    const char* name;
    int i;
    bool destroyGoal;
    Vec3 goalAt;
  };
  // With one target the valid index is 0, so 1, 7 and -1 all miss. The last goal shares the
  // pointer's x and z, which leaves no horizontal direction to face.
  for (const Case& c : {Case{"index = count", 1, false, Vec3(10, 0, 0)}, Case{"index past count", 7, false, Vec3(10, 0, 0)},
                        Case{"negative index", -1, false, Vec3(10, 0, 0)}, Case{"gone target", 0, true, Vec3(10, 0, 0)},
                        Case{"straight above", 0, false, Vec3(0, 40, 0)}}) {
    SCOPED_TRACE(c.name);
    PointerWorld w;
    w.goal.transform().setPosition(c.goalAt);
    w.pointer.i = c.i;
    if (c.destroyGoal) {
      w.engine().destroy(w.goal);
      w.frames(1);  // gone at the end of this frame
      // During its last frame the goal can still turn the pointer, so the heading is put back to
      // 10 before the frames that count.
      w.arrow.transform().setEulerAngles(Vec3(0, 10, 0));
    }
    w.frames(3);
    w.expectHeading(10);
  }
}

TEST(LookAt, WithNoTargetsNothingTurns) {
  PointerWorld w;
  w.pointer.target.clear();
  w.frames(2);
  w.expectHeading(10);
}

}  // namespace
}  // namespace props::tests
