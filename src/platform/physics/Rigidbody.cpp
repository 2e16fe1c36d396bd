/*
 * Moves a body by its own simple integration when the engine has no physics backend, and leaves
 * the motion to the backend otherwise. Force and torque gather in accumulators that one
 * integration step spends. The setters and the integration share one freezing helper, so velocity
 * along a constrained axis is zeroed before it can move the body.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {

// Keeps force / mass finite when mass is zero or negative.
constexpr float minimumMass = 1e-7f;

Vec3 freeze(Vec3 v, int bits, int xBit, int yBit, int zBit) {
  if (bits & xBit) v.x = 0;
  if (bits & yBit) v.y = 0;
  if (bits & zBit) v.z = 0;
  return v;
}

}  // namespace

// Velocity is updated before position, which uses the new value: from rest without gravity or
// drag, mass 2, force 10 and dt 0.02 give velocity 0.1 and a move of 0.002.
void Rigidbody::integrate(double dt) {
  const Vec3 force = force_;
  const Vec3 torque = torque_;
  // Cleared before the early return, so forces on a kinematic body don't pile up and launch it
  // once it turns dynamic.
  force_ = Vec3(0);
  torque_ = Vec3(0);
  if (isKinematic || dt <= 0) return;

  const float step = static_cast<float>(dt);
  const float m = std::max(mass, minimumMass);

  Vec3 v = velocity_ + force / m * step;
  if (useGravity) v.y += gravity * step;
  // Dividing can't reverse the motion: drag 100 at step 0.02 divides by 3, where a factor of 1 - 2
  // would flip the sign.
  v /= 1.0f + std::max(drag, 0.0f) * step;
  velocity_ = freeze(v, constraints_, FreezePositionX, FreezePositionY, FreezePositionZ);

  // Mass stands in for the moment of inertia, equal about every axis.
  Vec3 w = angularVelocity_ + torque / m * step;
  w /= 1.0f + std::max(angularDrag, 0.0f) * step;
  angularVelocity_ = freeze(w, constraints_, FreezeRotationX, FreezeRotationY, FreezeRotationZ);

  Transform& t = transform();
  t.setPosition(t.position() + velocity_ * step);
  const float speed = glm::length(angularVelocity_);
  // A zero speed would divide by zero when normalizing the axis.
  if (speed > 0) {
    // World-space angular velocity turns the body about a world axis, so it multiplies from the left.
    t.setRotation(glm::angleAxis(speed * step, angularVelocity_ / speed) * t.rotation());
  }
}

void Rigidbody::setVelocity(const Vec3& v) {
  velocity_ = freeze(v, constraints_, FreezePositionX, FreezePositionY, FreezePositionZ);
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = freeze(w, constraints_, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
}

void Rigidbody::setConstraints(int bits) {
  constraints_ = bits & FreezeAll;
  // Refreezes the current velocities, so a newly frozen axis stops at once.
  velocity_ = freeze(velocity_, constraints_, FreezePositionX, FreezePositionY, FreezePositionZ);
  angularVelocity_ = freeze(angularVelocity_, constraints_, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
}

void Rigidbody::onEnable() { engine().service<PhysicsWorld>().addBody(*this); }

void Rigidbody::onDisable() { engine().service<PhysicsWorld>().removeBody(*this); }

void Rigidbody::onPhysicsStep() {
  // Integrating here too would move the body twice per step.
  if (engine().physics()) return;  // a physics backend moves the body
  integrate(engine().time().fixedDeltaTime());
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("velocity", &Rigidbody::velocity_)
      .field("angularVelocity", &Rigidbody::angularVelocity_)
      .field("constraints", &Rigidbody::constraints_)
      .readOnly("carried", &Rigidbody::carried_);
}

}  // namespace platform
