// A rigid body: mass, drag, gravity, velocities, continuous forces and the freeze bits that keep a
// body in a plane. While no physics world is attached to the engine, each body integrates itself
// once per physics step; a physics world takes that job over without changing this interface.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace platform {

class Rigidbody : public Component {
public:
  /// Constraint bits: which world axes of position and rotation are frozen.
  enum Constraint : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
  /// Acceleration of gravity, world space, units per second squared.
  static constexpr float gravity = -9.81f;

  /// Mass; a mass of 0 or less counts as a tiny one (the body is flung by any force).
  float mass = 1.0f;
  /// Linear drag per second: velocity shrinks by the factor 1 / (1 + drag * dt) each step.
  float drag = 0.0f;
  /// Angular drag per second, applied like `drag`.
  float angularDrag = 0.05f;
  /// Whether gravity pulls the body.
  bool useGravity = true;
  /// A kinematic body is moved only by setting its transform; velocities and forces do not move it.
  bool isKinematic = false;

  /// World velocity, units per second.
  const Vec3& velocity() const { return velocity_; }
  /// Sets the velocity at once (a frozen axis keeps no velocity at the next step).
  void setVelocity(const Vec3& v) { velocity_ = v; }
  /// World angular velocity, radians per second about each world axis.
  const Vec3& angularVelocity() const { return angularVelocity_; }
  /// Sets the angular velocity at once, like `setVelocity`.
  void setAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
  /// The freeze bits (a sum of `Constraint` values): 98 keeps the body in the Y-Z plane turning
  /// about X only. Frozen axes take no velocity from forces, gravity or set velocities.
  int constraints() const { return constraints_; }
  /// Replaces the freeze bits; bits outside `FreezeAll` are dropped.
  void setConstraints(int bits) { constraints_ = bits & FreezeAll; }

  /// Adds a continuous force (world space, newtons) for the next physics step; forces added before a
  /// step are summed and used by that step only.
  void addForce(const Vec3& force) { force_ += force; }
  /// Adds a continuous torque (world space) for the next physics step, like `addForce`. The plain
  /// integrator takes the body's inertia about every axis to be its mass.
  void addTorque(const Vec3& torque) { torque_ += torque; }
  /// The force and torque summed for the coming step.
  const Vec3& pendingForce() const { return force_; }
  const Vec3& pendingTorque() const { return torque_; }

  /// Advances the body by `dt` seconds: gravity, forces and drag into the velocities (frozen axes
  /// held at zero), then the transform moved along them; the step's forces are used up. A kinematic
  /// body only drops its forces.
  void integrate(double dt);

  /// Each physics step, when the engine has no physics world: `integrate` by the fixed step.
  void onPhysicsStep() override;

  static void reflect(TypeBuilder<Rigidbody>& t);

private:
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  int constraints_ = FreezeNone;
  Vec3 force_{0, 0, 0};
  Vec3 torque_{0, 0, 0};
};

}  // namespace platform
