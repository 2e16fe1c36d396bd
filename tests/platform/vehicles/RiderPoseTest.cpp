// The jointed rider: limbs that reach their targets with the knee or elbow on the asked-for side,
// a torso and hips that follow the controller's lean, and a crank that turns with the road only
// while the rider pedals.
#include <cmath>

#include <gtest/gtest.h>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/vehicles/RiderPose.h"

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

/// A rider on a bike at the origin: hips 1 m up carrying a thigh (0.42) and shin (0.44 to the foot),
/// a torso with an upper arm (0.3) and forearm (0.3 to the hand), a crank with one pedal.
struct Rig {
  TestEngine run{{.types = &types()}};
  Engine& e = run.engine();
  Object& bike = e.createObject("Bike");
  Object& rider = e.createObject("Rider", &bike);
  Object& hips = e.createObject("Hips", &rider);
  Object& thigh = e.createObject("Thigh", &hips);
  Object& shin = e.createObject("Shin", &thigh);
  Object& torso = e.createObject("Torso", &hips);
  Object& arm = e.createObject("UpperArm", &torso);
  Object& forearm = e.createObject("Forearm", &arm);
  Object& crank = e.createObject("Crank", &bike);
  Object& pedal = e.createObject("Pedal", &crank);
  Object& grip = e.createObject("Grip", &bike);
  Animator& animator = rider.addComponent<Animator>();
  RiderPose& pose = rider.addComponent<RiderPose>();

  Rig() {
    hips.transform().setLocalPosition({0, 1.0f, -0.3f});
    shin.transform().setLocalPosition({0, -0.42f, 0});
    torso.transform().setLocalPosition({0, 0.05f, 0});
    torso.transform().setLocalEulerAngles({40, 0, 0});  // bent over the bars
    arm.transform().setLocalPosition({0, 0.5f, 0});
    forearm.transform().setLocalPosition({0, -0.3f, 0});
    crank.transform().setLocalPosition({0, 0.45f, 0});
    pedal.transform().setLocalPosition({0, 0, 0.17f});
    grip.transform().setLocalPosition({0, 1.2f, 0.35f});
    pose.hips = &hips;
    pose.torso = &torso;
    pose.crank = &crank;
    pose.limbs = {{&thigh, &shin, &pedal, 0.44f, true}, {&arm, &forearm, &grip, 0.3f, false}};
  }
  /// Where the limb's end is now: `length` below its lower joint along the lower bone.
  static Vec3 end(const Object& lower, float length) { return lower.transform().transformPoint({0, -length, 0}); }
};

TEST(RiderPoseTest, FeetStayOnThePedalsAndHandsOnTheGripsKneesForwardElbowsBack) {
  Rig r;
  r.run.frames(1);
  // Reachable targets are reached.
  EXPECT_LT(glm::distance(Rig::end(r.shin, 0.44f), r.pedal.transform().position()), 0.005f);
  EXPECT_LT(glm::distance(Rig::end(r.forearm, 0.3f), r.grip.transform().position()), 0.005f);
  // The knee is ahead of the line from hip to foot, the elbow behind the line from shoulder to hand
  // (behind as the rider sees it, though the torso the arm hangs from is bent forward).
  auto side = [](const Object& upper, const Object& lower, const Vec3& endPoint) {
    const Vec3 a = upper.transform().position(), k = lower.transform().position();
    const float t = (k.y - a.y) / (endPoint.y - a.y);
    return k.z - (a.z + (endPoint.z - a.z) * t);
  };
  EXPECT_GT(side(r.thigh, r.shin, r.pedal.transform().position()), 0.02f);
  EXPECT_LT(side(r.arm, r.forearm, r.grip.transform().position()), -0.02f);

  // The pedal goes round; the foot follows it at every point of the turn the leg reaches.
  r.animator.SetFloat("pedal", 1);
  r.animator.SetFloat("speed", 10.8f);  // 3 m/s: 270 degrees of crank a second
  for (int i = 0; i < 60; ++i) {
    r.run.frames(1);
    ASSERT_LT(glm::distance(Rig::end(r.shin, 0.44f), r.pedal.transform().position()), 0.005f) << "frame " << i;
  }
  // A target out of reach: the leg points straight at it, as long as it is.
  r.pedal.transform().setLocalPosition({0, -3, 0.5f});
  r.animator.SetFloat("pedal", 0);
  r.run.frames(1);
  const Vec3 hip = r.thigh.transform().position(), foot = Rig::end(r.shin, 0.44f);
  EXPECT_NEAR(glm::distance(hip, foot), 0.86f, 0.005f);
  const Vec3 toTarget = glm::normalize(r.pedal.transform().position() - hip);
  EXPECT_GT(glm::dot(glm::normalize(foot - hip), toTarget), 0.999f);
}

TEST(RiderPoseTest, TheBodyEasesIntoTheLeanAndTheCrankTurnsOnlyWhilePedalling) {
  Rig r;
  r.run.frames(1);
  const Vec3 hipsRest = r.hips.transform().localPosition();
  const float crankRest = r.pedal.transform().position().z;
  // Full forward lean: the hips move forward by hipShift and the torso pitches forward from its
  // rest (its top goes towards +Z and down), easing in over a few frames rather than at once.
  auto pitch = [&] { return std::asin((r.torso.transform().rotation() * Vec3(0, 1, 0)).z) * 57.2958f; };
  EXPECT_NEAR(pitch(), 40.0f, 0.01f);
  r.animator.SetFloat("lean", 1);
  r.run.frames(1);
  EXPECT_GT(r.pose.shownLean(), 0.05f);
  EXPECT_LT(r.pose.shownLean(), 0.5f);
  r.run.frames(60);
  EXPECT_NEAR(r.pose.shownLean(), 1.0f, 0.01f);
  EXPECT_NEAR(r.hips.transform().localPosition().z, hipsRest.z + r.pose.hipShift, 0.002f);
  EXPECT_NEAR(pitch(), 40.0f + r.pose.leanAngle, 0.5f);
  // Leaning back takes it the other way.
  r.animator.SetFloat("lean", -1);
  r.run.frames(60);
  EXPECT_NEAR(r.hips.transform().localPosition().z, hipsRest.z - r.pose.hipShift, 0.002f);
  EXPECT_NEAR(pitch(), 40.0f - r.pose.leanAngle, 0.5f);

  // Rolling without pedalling leaves the crank where it is.
  r.animator.SetFloat("speed", 20);
  r.run.frames(30);
  EXPECT_NEAR(r.pedal.transform().position().z, crankRest, 1e-4f);
  // Pedalling at 3.6 km/h (1 m/s) turns it 90 degrees a second: after a second the pedal that was
  // in front is at the bottom (or the top, by the direction of the turn).
  r.animator.SetFloat("speed", 3.6f);
  r.animator.SetFloat("pedal", 1);
  r.run.frames(60);
  const Vec3 p = r.pedal.transform().localPosition();
  const Vec3 turned = r.crank.transform().localRotation() * p;
  EXPECT_NEAR(std::abs(turned.y), 0.17f, 0.01f);
  EXPECT_NEAR(turned.z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace platform::tests
