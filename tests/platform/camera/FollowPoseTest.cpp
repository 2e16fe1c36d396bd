// What rides along with the driven vehicle: FollowPose on the active "Player", the chase cameras of
// cars and motorbikes that look a little ahead of it, and the tyres that WheelVisual keeps on the
// suspension.
#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/FollowPose.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicles/WheelVisual.h"

namespace platform::tests {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(FollowPoseTest, ChaseCamerasStandAtTheirOffsetAndFaceTheirLookPointAheadOfTheTarget) {
  PhysicsScene s;
  Object& bike = s.engine().createObject("Bike");
  bike.transform().setPosition(Vec3(0, 1, 10));
  Object& carRig = s.engine().createObject("CarCam");
  auto& car = carRig.addComponent<FollowCamera>();
  Object& motoRig = s.engine().createObject("MotoCam");
  auto& moto = motoRig.addComponent<MotorbikeCamera>();
  for (Object* rig : {&carRig, &motoRig}) rig->transform().setPosition(Vec3(50, 0, 0));
  car.target = &bike;
  car.offset = Vec3(20, 4, 0);
  moto.target = &bike;
  moto.offset = Vec3(20, 4, 0);
  struct Case {
    Vec3 look;
    Vec3 facing;  // the direction faced, normalised
  };
  for (const Case& c : {Case{Vec3(0), glm::normalize(Vec3(-20, -4, 0))}, Case{Vec3(0, 4, 20), glm::normalize(Vec3(-20, 0, 20))}}) {
    car.lookOffset = c.look;
    moto.lookOffset = c.look;
    s.steps();
    for (Object* rig : {&carRig, &motoRig}) {
      SCOPED_TRACE(rig->name());
      expectNear(rig->transform().position(), Vec3(20, 5, 10));
      expectNear(rig->transform().forward(), c.facing);
    }
  }
}

TEST(FollowPoseTest, RidesWithTheActivePlayerInItsAxesAndMovesOnWhenAnotherIsDriven) {
  PhysicsScene s;
  Object& first = s.engine().createObject("First");
  first.setTag("Player");
  first.transform().setPosition(Vec3(0, 1, 5));
  first.transform().setEulerAngles(Vec3(90, 0, 0));  // nose straight down
  Object& second = s.engine().createObject("Second");
  second.setTag("Player");
  second.transform().setPosition(Vec3(3, 0, -4));
  second.setActive(false);

  Object& rig = s.engine().createObject("Rig");
  auto& follow = rig.addComponent<FollowPose>();
  follow.offset = Vec3(0, 0, 2);  // two units ahead of the vehicle
  Object& level = s.engine().createObject("Level");
  auto& flat = level.addComponent<FollowPose>();
  flat.copyRotation = false;
  flat.offset = Vec3(0, 10, 0);
  s.steps();

  // Ahead of a nose-down vehicle is below it; the rig turns with it.
  expectNear(rig.transform().position(), Vec3(0, -1, 5));
  EXPECT_GT(glm::dot(rig.transform().forward(), Vec3(0, -1, 0)), 0.999f);
  // Without rotation the offset stays in world axes and the rotation stays its own.
  expectNear(level.transform().position(), Vec3(0, 11, 5));
  expectNear(level.transform().forward(), Vec3(0, 0, 1));

  first.setActive(false);
  second.setActive(true);
  s.steps();
  expectNear(rig.transform().position(), Vec3(3, 0, -2));
  expectNear(level.transform().position(), Vec3(3, 10, -4));
}

TEST(FollowPoseTest, AnExplicitTargetWinsOverTheTag) {
  PhysicsScene s;
  Object& player = s.engine().createObject("Player");
  player.setTag("Player");
  Object& other = s.engine().createObject("Other");
  other.transform().setPosition(Vec3(7, 0, 0));
  Object& rig = s.engine().createObject("Rig");
  rig.addComponent<FollowPose>().target = &other;
  s.steps();
  expectNear(rig.transform().position(), Vec3(7, 0, 0));
}

TEST(WheelVisualTest, TheTyreSitsOnTheSuspensionAndRollsWhileTheCarDrives) {
  PhysicsScene s;
  s.ground();
  Object& car = s.car(Vec3(0, 0.7f, 0));
  std::vector<Object*> tyres;
  for (WheelCollider* w : s.wheelsOf(car)) {
    Object& tyre = s.engine().createObject("Tyre", &w->object());
    tyre.addComponent<WheelVisual>();
    tyres.push_back(&tyre);
  }
  s.steps(40);
  WheelCollider& wheel = *s.wheelsOf(car).front();
  ASSERT_TRUE(wheel.isGrounded());
  expectNear(tyres.front()->transform().localPosition(), wheel.center - Vec3(0, wheel.travel(), 0));
  // On the ground the tyre's bottom touches it: its center is one radius above the ground (0).
  EXPECT_NEAR(tyres.front()->transform().position().y, wheel.radius, 0.03f);
  // Standing still the tyre lies on its side (axle along X) and does not turn.
  const Vec3 axle = tyres.front()->transform().rotation() * Vec3(0, 1, 0);
  EXPECT_GT(std::abs(axle.x), 0.999f);
  const Quat resting = tyres.front()->transform().localRotation();
  s.steps(5);
  EXPECT_GT(std::abs(glm::dot(resting, tyres.front()->transform().localRotation())), 0.9999f);

  s.engine().input().hold(Input::throttle, 1.0f);
  s.steps(30);
  const Quat a = tyres.front()->transform().localRotation();
  s.steps(3);
  const Quat b = tyres.front()->transform().localRotation();
  EXPECT_LT(std::abs(glm::dot(a, b)), 0.9999f) << "a driving car's tyres roll";
  const Vec3 axleNow = tyres.front()->transform().rotation() * Vec3(0, 1, 0);
  EXPECT_GT(std::abs(axleNow.x), 0.99f) << "rolling keeps the axle across the car";
}

}  // namespace
}  // namespace platform::tests
