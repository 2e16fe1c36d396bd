// The follow camera's lead: the view eases ahead of a moving target along its level travel (up to
// its limit), comes back when it stops, turns round with it, and starts afresh when it jumps.
#include <gtest/gtest.h>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"

namespace platform::tests {
namespace {

const TypeRegistry& types() {
  static const TypeRegistry* t = [] {
    auto* r = new TypeRegistry();
    registerPlatform(*r);
    return r;
  }();
  return *t;
}

struct Rig {
  TestEngine run{{.types = &types(), .fps = 50}};
  Object& car = run.engine().createObject("Car");
  VirtualCamera& cam = run.engine().createObject("Cam").addComponent<VirtualCamera>();
  Rig() {
    cam.Follow = &car;
    cam.LookAt = &car;
    cam.followOffset = {16, 2.5f, 0};
    cam.lookAhead = 0.5f;
    cam.maxLookAhead = 7.0f;
    cam.lookAheadResponse = 3.0f;
  }
  /// `frames` frames of 1/50 s with the car moving by `velocity` units per second.
  void drive(Vec3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      car.transform().setPosition(car.transform().position() + velocity * 0.02f);
      run.frames(1);
    }
  }
  Vec3 camPos() const { return cam.transform().position(); }
  /// Where the camera looks, on the car's side plane (x = the car's).
  Vec3 aim() const {
    const Vec3 p = camPos(), f = cam.transform().forward();
    const float t = (car.transform().position().x - p.x) / f.x;
    return p + f * t;
  }
};

TEST(VirtualCameraTest, TheViewLeadsAMovingTargetAlongItsTravelAndComesBackWhenItStops) {
  Rig r;
  r.drive({0, 0, 0}, 5);
  EXPECT_NEAR(r.camPos().z, 0.0f, 1e-4f) << "standing still: no lead";
  // At 10 units per second with half a second of lead: 5 units ahead once it has eased in, both the
  // camera and the point it looks at; climbing does not lead up.
  r.drive({0, 3, 10}, 150);
  const Vec3 car = r.car.transform().position();
  EXPECT_NEAR(r.cam.lead().z, 5.0f, 0.05f);
  EXPECT_NEAR(r.cam.lead().y, 0.0f, 1e-5f);
  EXPECT_NEAR(r.camPos().z, car.z + 5.0f, 0.05f);
  EXPECT_NEAR(r.camPos().x, car.x + 16.0f, 1e-3f);
  EXPECT_NEAR(r.aim().z, car.z + 5.0f, 0.05f);
  EXPECT_NEAR(r.aim().y, car.y, 0.01f);
  // Faster than the limit allows: at most maxLookAhead.
  r.drive({0, 0, 40}, 150);
  EXPECT_NEAR(r.cam.lead().z, 7.0f, 0.05f);
  // Stopped, the lead eases back to nothing; reversing, it leads the other way.
  r.drive({0, 0, 0}, 150);
  EXPECT_NEAR(r.cam.lead().z, 0.0f, 0.05f);
  r.drive({0, 0, -6}, 150);
  EXPECT_NEAR(r.cam.lead().z, -3.0f, 0.05f);
  // Not instantly: one frame after a stop the lead has only begun to shrink.
  r.drive({0, 0, 0}, 1);
  EXPECT_LT(r.cam.lead().z, -2.5f);
}

TEST(VirtualCameraTest, AJumpOfTheTargetOrANewTargetStartsTheLeadAfresh) {
  Rig r;
  r.drive({0, 0, 10}, 150);
  ASSERT_GT(r.cam.lead().z, 4.0f);
  // Set back at a checkpoint: no lead from the jump itself, and none left from before.
  r.car.transform().setPosition({0, 0, -200});
  r.run.frames(1);
  EXPECT_NEAR(r.cam.lead().z, 0.0f, 1e-5f);
  EXPECT_NEAR(r.camPos().z, -200.0f, 1e-3f);
  r.drive({0, 0, 10}, 150);
  ASSERT_GT(r.cam.lead().z, 4.0f);
  Object& other = r.run.engine().createObject("Other");
  r.cam.Follow = &other;
  r.cam.LookAt = &other;
  r.run.frames(1);
  EXPECT_NEAR(r.cam.lead().z, 0.0f, 1e-5f);
  // Without lookAhead the camera simply keeps its offset, aiming at `lookOffset` from the target.
  r.cam.lookAhead = 0;
  r.cam.Follow = &r.car;
  r.cam.LookAt = &r.car;
  r.cam.lookOffset = {0, 1.5f, 0};
  r.drive({0, 0, 10}, 10);
  EXPECT_NEAR(r.camPos().z, r.car.transform().position().z, 1e-4f);
  EXPECT_NEAR(r.aim().y, r.car.transform().position().y + 1.5f, 1e-3f);
}

}  // namespace
}  // namespace platform::tests
