// Overlaps of two triggers where only one belongs to a body: a trigger on a child of a turning body
// and a body-less trigger that game code moves along with the body every step.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/PhysicsTestScene.h"

namespace platform::tests {
namespace {

struct Follow : Component {
  Ref<Object> target;
  void onPhysicsStep() override {
    if (Object* t = target.get()) transform().setPosition(t->transform().position());
  }
};

TEST(PhysicsTriggerPairTest, AChildTriggerOfATurningBodyMeetsABodilessTriggerHeldAtTheBody) {
  PhysicsScene s;
  Object& body = s.engine().createObject("Body");
  body.transform().setPosition(Vec3(0, 0, 10));
  auto& rb = body.addComponent<Rigidbody>();
  rb.useGravity = false;
  rb.angularDrag = 0;
  rb.setConstraints(98);
  body.addComponent<BoxCollider>().size = Vec3(1.8f, 0.6f, 2.4f);
  Object& nose = s.engine().createObject("Nose", &body);
  nose.transform().setLocalPosition(Vec3(0, 0, 1.5f));
  auto& noseBox = nose.addComponent<BoxCollider>();
  noseBox.isTrigger = true;
  noseBox.size = Vec3(0.5f);
  auto& noseEars = nose.addComponent<PhysicsListener>();

  Object& probe = s.engine().createObject("Probe");
  auto& probeBox = probe.addComponent<BoxCollider>();
  probeBox.isTrigger = true;
  probeBox.size = Vec3(0.5f);
  probeBox.center = Vec3(0, 1.5f, 0);
  probe.addComponent<Follow>().target = &body;
  auto& probeEars = probe.addComponent<PhysicsListener>();

  s.steps(10);
  EXPECT_NEAR(probe.transform().position().z, 10.0f, 1e-6f);
  EXPECT_EQ(noseEars.count("enter"), 0);
  rb.setAngularVelocity(Vec3(-2 * std::numbers::pi_v<float>, 0, 0));  // nose up, one turn a second
  s.steps(50);
  EXPECT_EQ(noseEars.count("enter"), 1);
  EXPECT_EQ(noseEars.count("exit"), 1);
  int probeNose = 0;
  for (const auto& seen : probeEars.seen) probeNose += seen.what == "enter" && seen.other == "Nose";
  EXPECT_EQ(probeNose, 1);
  ASSERT_FALSE(noseEars.seen.empty());
  EXPECT_EQ(noseEars.seen.front().other, "Probe");
  EXPECT_NEAR(body.transform().position().z, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace platform::tests
