// The radar camera's follower: 1000 units straight above its target, turned with the target's
// heading while keeping its own tilt.
#include <cmath>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "props/followplane.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// Difference of two angles in degrees, brought into [-180, 180].
float angleGap(float a, float b) { return std::remainder(a - b, 360.0f); }

// Going through angleGap lets 359.995 and 0 agree, because their gap is 0.005 and not 359.995; a
// plain subtraction would fail on every turn that ends near the wrap.
void expectAngles(const Vec3& actual, const Vec3& expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(angleGap(actual[k], expected[k]), 0.0f, 1e-2f) << "axis " << k;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << "axis " << k;
}

struct FollowWorld {
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }

  // run_ has to stay the first data member: members are built in declaration order, and the three
  // initializers below already create their objects and component through engine().
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 60}};
  Object& plane = engine().createObject("Plane");
  Object& camera = engine().createObject("RadarCamera");
  followplane& follower = camera.addComponent<followplane>();
};

TEST(followplane, HoversThousandUnitsStraightAboveTheTargetAsItMoves) {
  FollowWorld w;
  w.follower.planeTarget = &w.plane;
  w.plane.transform().setPosition(Vec3(3, 4, 5));
  w.plane.transform().setEulerAngles(Vec3(30, 70, 40));
  w.frames(1);
  // Only the height differs from the target: 4 + 1000 = 1004. The target is also pitched and
  // rolled here, so an offset taken along its own up axis would miss this point.
  expectNear(w.camera.transform().position(), Vec3(3, 1004, 5));
  w.plane.transform().setPosition(Vec3(-250, -20, 800));
  w.frames(1);
  // The height follows down as well: -20 + 1000 = 980, so the offset is counted from the target
  // and not from where the camera was.
  expectNear(w.camera.transform().position(), Vec3(-250, 980, 800), 1e-3f);
}

TEST(followplane, TakesOnlyTheTargetsHeadingAndKeepsItsOwnTilt) {
  struct Case {
    Vec3 camera;
    Vec3 target;
    Vec3 expected;
  };
  // Each expected value takes x and z from the camera and y from the target. In the third case the
  // camera's own 300 gives way to 45, while the target's 350 and 270 are dropped.
  for (const Case& c : {Case{Vec3(30, 0, 5), Vec3(0, 120, 0), Vec3(30, 120, 5)},
                        Case{Vec3(30, 0, 5), Vec3(20, 200, 35), Vec3(30, 200, 5)},
                        Case{Vec3(10, 300, 350), Vec3(350, 45, 270), Vec3(10, 45, 350)},
                        Case{Vec3(60, 90, 0), Vec3(0, 0, 80), Vec3(60, 0, 0)}}) {
    SCOPED_TRACE(testing::Message() << "target y " << c.target.y << " z " << c.target.z);
    FollowWorld w;
    w.follower.planeTarget = &w.plane;
    w.camera.transform().setEulerAngles(c.camera);
    w.plane.transform().setEulerAngles(c.target);
    // Several frames run so that a heading added on every frame, instead of set, would show up as
    // a wrong angle.
    w.frames(3);
    expectAngles(w.camera.transform().eulerAngles(), c.expected);
  }
}

TEST(followplane, ATopDownCameraOverABankingPlaneStillLooksStraightDownWithTheHeadingUp) {
  FollowWorld w;
  w.follower.planeTarget = &w.plane;
  w.camera.transform().setEulerAngles(Vec3(90, 0, 0));
  w.plane.transform().setEulerAngles(Vec3(15, 45, 35));  // climbing and banking
  w.frames(2);
  // At a pitch of 90 heading and roll turn about the same line, so Euler angles are ambiguous
  // there; the test compares the forward and up axes instead.
  expectNear(w.camera.transform().forward(), Vec3(0, -1, 0));
  // For a heading of 45 degrees the up axis is (sin 45, 0, cos 45), and both parts are the square
  // root of 0.5.
  const float s = std::sqrt(0.5f);
  // the top of the picture points where the plane heads
  expectNear(w.camera.transform().up(), Vec3(s, 0, s));
}

TEST(followplane, WithoutATargetNothingMoves) {
  FollowWorld w;
  w.camera.transform().setPosition(Vec3(1, 2, 3));
  w.camera.transform().setEulerAngles(Vec3(90, 10, 0));
  const platform::Quat before = w.camera.transform().rotation();
  w.frames(2);
  expectNear(w.camera.transform().position(), Vec3(1, 2, 3));
  // The Ref is taken while the plane still exists, because the plain reference w.plane must not be
  // used once the object is gone.
  const platform::Ref<Object> gone = &w.plane;
  w.engine().destroy(w.plane);
  w.frames(1);
  w.follower.planeTarget = gone;  // a vehicle destroyed in the meantime
  w.frames(2);
  // A Ref to a destroyed object tests false, so the follower sees the same empty target as in the
  // first half of this test.
  EXPECT_FALSE(w.follower.planeTarget);
  expectNear(w.camera.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(w.camera.transform().rotation(), before);
}

TEST(followplane, PointedAtTheNextVehicleItFollowsThatOne) {
  FollowWorld w;
  w.follower.planeTarget = &w.plane;
  Object& truck = w.engine().createObject("Truck");
  truck.transform().setPosition(Vec3(50, 0, 60));
  truck.transform().setEulerAngles(Vec3(0, 270, 0));
  w.frames(1);
  w.follower.planeTarget = &truck;  // the hand-over to the next vehicle
  w.frames(1);
  expectNear(w.camera.transform().position(), Vec3(50, 1000, 60));
  EXPECT_NEAR(angleGap(w.camera.transform().eulerAngles().y, 270), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace props::tests
