// Hinges between bodies on the real Bullet world: a trailer towed on its hitch, turning only about
// the hinge's axis, let go while its truck is away and pulled back into place when it returns, and
// the joined pair kept from colliding unless asked.
#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/physics/HingeJoint.h"

namespace platform::tests {
namespace {

/// A towing body at the origin and a trailer 4 units behind it, hitched halfway between them; no
/// gravity, so only the joint and the pull move them.
struct Hitch {
  explicit Hitch(PhysicsScene& s)
      : truck(s.box("Truck", Vec3(0, 1, 0), Vec3(2, 1, 3), 4000)),
        trailer(s.engine().createObject("Trailer", &truck)),
        joint(trailer.addComponent<HingeJoint>()) {
    truck.getComponent<Rigidbody>()->useGravity = false;
    trailer.transform().setLocalPosition(Vec3(0, 0, -4));
    auto& rb = trailer.addComponent<Rigidbody>();
    rb.mass = 2000;
    rb.useGravity = false;
    trailer.addComponent<BoxCollider>().size = Vec3(2, 1, 4);
    joint.connectedBody = truck.getComponent<Rigidbody>();
    joint.anchor = Vec3(0, 0, 2);
  }
  /// How far apart the hitch points of the two bodies are.
  float gap() const {
    const Vec3 onTruck = truck.transform().transformPoint(Vec3(0, 0, -2));
    const Vec3 onTrailer = trailer.transform().transformPoint(Vec3(0, 0, 2));
    return glm::length(onTruck - onTrailer);
  }
  Object& truck;
  Object& trailer;
  HingeJoint& joint;
};

TEST(HingeJointTest, ATrailerOnItsHitchIsTowedAlongAndBackedUp) {
  PhysicsScene s;
  Hitch h(s);
  s.steps(1);
  EXPECT_TRUE(h.joint.connected());
  for (float speed : {6.0f, -3.0f}) {
    const float start = h.trailer.transform().position().z;
    for (int i = 0; i < 50; ++i) {
      h.truck.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, speed));
      s.steps(1);
    }
    EXPECT_NEAR(h.trailer.transform().position().z - start, speed, 0.3f) << "at " << speed;
    EXPECT_LT(h.gap(), 0.05f) << "at " << speed;
  }
}

TEST(HingeJointTest, TheTrailerTurnsAboutTheHingeAxisButNotAcrossIt) {
  PhysicsScene s;
  Hitch h(s);
  s.steps(1);
  auto* rb = h.trailer.getComponent<Rigidbody>();
  rb->setAngularVelocity(Vec3(0.5f, 0, 0));
  s.steps(10);
  EXPECT_GT(std::abs(rb->angularVelocity().x), 0.1f) << "free about X";
  rb->setAngularVelocity(Vec3(0, 0.5f, 0.5f));
  s.steps(10);
  // Across the axis the pair turns as one, if at all.
  const Vec3 relative = rb->angularVelocity() - h.truck.getComponent<Rigidbody>()->angularVelocity();
  EXPECT_LT(std::abs(relative.y), 0.02f);
  EXPECT_LT(std::abs(relative.z), 0.02f);
  EXPECT_LT(h.gap(), 0.05f);
}

TEST(HingeJointTest, AJointIsLetGoWhileABodyIsAwayAndPullsThePairBackWhenItReturns) {
  PhysicsScene s;
  Hitch h(s);
  s.steps(1);
  h.truck.getComponent<Rigidbody>()->setEnabled(false);
  s.steps(1);
  EXPECT_FALSE(h.joint.connected());
  h.trailer.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, -2));
  s.steps(25);
  EXPECT_GT(h.gap(), 0.9f) << "the trailer rolled off on its own";
  h.truck.getComponent<Rigidbody>()->setEnabled(true);
  s.steps(1);
  EXPECT_TRUE(h.joint.connected());
  s.steps(100);
  EXPECT_LT(h.gap(), 0.05f) << "rebuilt as it was first made";
  // Switching the joint itself off lets go too.
  h.joint.setEnabled(false);
  s.steps(1);
  EXPECT_FALSE(h.joint.connected());
}

TEST(HingeJointTest, JoinedBodiesDoNotCollideWithEachOtherUnlessAsked) {
  for (bool collide : {false, true}) {
    PhysicsScene s;
    Hitch h(s);
    h.joint.enableCollision = collide;
    auto& listener = h.truck.addComponent<PhysicsListener>();
    // Jammed into the truck: the hitch pulls the trailer's front into the truck's back.
    h.trailer.transform().setLocalPosition(Vec3(0, 0, -3));
    s.steps(5);
    EXPECT_EQ(listener.count("contact") > 0, collide) << (collide ? "collisions on" : "collisions off");
  }
}

}  // namespace
}  // namespace platform::tests
