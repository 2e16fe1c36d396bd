/*
 * Runs a single body through whole engine frames and checks where the physics step leaves it: free
 * fall, forces and drag, kinematic bodies, frozen axes and an attached physics backend. Each test
 * starts with its own engine from the fixture, makes a body, sets it up, advances a number of
 * steps and compares the result within a tolerance. The expected numbers are worked out by hand
 * for a step of 0.02 s.
 */
#include "platform/PhysicsTestScene.h"
#include "platform/physics/Rigidbody.h"

#include <memory>

#include <gtest/gtest.h>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

class RigidbodyTest : public ::testing::Test {
protected:
  Engine& engine() { return run_.engine(); }

  Rigidbody& body() {
    Object& o = engine().createObject("Body");
    return o.addComponent<Rigidbody>();
  }
  /// Frames of 1/50 s: one physics step each.
  void steps(int n) { run_.frames(n); }

  // The expected values rest on fps = 50; another rate would change dt and break them.
  tests::TestEngine run_{{.types = &tests::physicsTypes(), .tempContent = false, .fps = 50, .keepLog = false}};
};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RigidbodyTest, GravityAndVelocityMoveTheBodyEachPhysicsStep) {
  Rigidbody& b = body();
  b.setVelocity(Vec3(0, 0, 5));
  steps(50);  // one second
  // Semi-implicit Euler: v grows by g*dt before each move, so y = g*dt^2 * n(n+1)/2.
  const float dt = 0.02f;
  // The sum is 0.02 * 0.02 * 1275 = 0.51, so the body falls 0.51 * g, not the 0.5 * g of the exact
  // formula.
  const float fallen = Rigidbody::gravity * dt * dt * 50 * 51 / 2;
  expectNear(b.transform().position(), Vec3(0, fallen, 5), 1e-3f);
  expectNear(b.velocity(), Vec3(0, Rigidbody::gravity, 5), 1e-3f);
}

TEST_F(RigidbodyTest, ForcesLastOneStepAndDragSlowsTheBody) {
  Rigidbody& b = body();
  b.useGravity = false;
  b.mass = 2;
  b.addForce(Vec3(100, 0, 0));
  b.addForce(Vec3(100, 0, 0));
  steps(1);
  // 200 N on 2 kg for 0.02 s.
  expectNear(b.velocity(), Vec3(2, 0, 0));
  expectNear(b.pendingForce(), Vec3(0));
  // With no new force the speed must hold at 2; a force kept from the first step would raise it to
  // 4.
  steps(1);
  expectNear(b.velocity(), Vec3(2, 0, 0));

  // Drag divides the speed by 1 + 5 * 0.02 = 1.1, giving about 1.818; multiplying by 1 - 0.1 would
  // give 1.8 and fail.
  b.drag = 5;
  steps(1);
  expectNear(b.velocity(), Vec3(2 / 1.1f, 0, 0));
}

TEST_F(RigidbodyTest, KinematicBodiesDoNotMoveByThemselves) {
  Rigidbody& b = body();
  b.isKinematic = true;
  b.setVelocity(Vec3(1, 2, 3));
  b.addForce(Vec3(0, 100, 0));
  steps(10);
  expectNear(b.transform().position(), Vec3(0));
  // The force is dropped even though it moved nothing, so it cannot build up over the steps.
  expectNear(b.pendingForce(), Vec3(0));
}

TEST_F(RigidbodyTest, SideOnConstraintsFreezeXPositionAndYZRotation) {
  Rigidbody& b = body();
  b.useGravity = false;
  b.setConstraints(Rigidbody::FreezePositionX | Rigidbody::FreezeRotationY | Rigidbody::FreezeRotationZ);
  ASSERT_EQ(b.constraints(), 98);
  b.setVelocity(Vec3(3, 1, 2));
  b.setAngularVelocity(Vec3(1, 1, 1));
  b.addTorque(Vec3(0, 5, 5));
  steps(25);  // half a second

  expectNear(b.transform().position(), Vec3(0, 0.5f, 1.0f));
  expectNear(b.velocity(), Vec3(0, 1, 2));
  // Only the turn about X is left: the right axis still points along world X.
  expectNear(b.angularVelocity() * Vec3(0, 1, 1), Vec3(0));
  expectNear(b.transform().right(), Vec3(1, 0, 0));
  EXPECT_GT(b.angularVelocity().x, 0.9f);
  EXPECT_GT(b.transform().eulerAngles().x, 0.0f);
}

TEST_F(RigidbodyTest, AnAttachedPhysicsWorldTakesTheIntegrationOver) {
  struct World : PhysicsBackend {
    int steps = 0;
    void step(double) override { ++steps; }
  };
  auto world = std::make_unique<World>();
  // Taken before the move below, which empties the unique_ptr; the engine owns the world from then
  // on.
  World* w = world.get();
  engine().setPhysics(std::move(world));
  Rigidbody& b = body();
  b.setVelocity(Vec3(0, 0, 5));
  steps(5);
  EXPECT_EQ(w->steps, 5);
  // This world only counts its steps, so a body still at the origin shows that the built-in
  // integration did not run.
  expectNear(b.transform().position(), Vec3(0));
}

}  // namespace
}  // namespace platform
