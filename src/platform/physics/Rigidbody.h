// A rigid body: mass, drag, gravity, velocities, continuous forces and the freeze bits that keep a
// body in a plane. Enabling the first body makes the engine's Bullet world (PhysicsWorld), which
// simulates every body from then on (unless another physics backend was installed first; that one
// then moves the bodies). The plain integrator (`integrate`) stays for code that steps a body by hand.
//
// Pose: a dynamic body's pose is written to its transform after every step, always in world space
// (also under a parent that moves or has a Rigidbody); setting the transform between steps moves
// the body there. A kinematic (or carried) body follows its transform, which owns the pose.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class PhysicsWorld;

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
  /// Linear drag per second: velocity shrinks by the factor 1 / (1 + drag * dt) each step, after
  /// gravity and forces are added (in the Bullet world a drag of a few hundred or more stops the
  /// body within the step).
  float drag = 0.0f;
  /// Angular drag per second, applied like `drag`.
  float angularDrag = 0.05f;
  /// Whether gravity pulls the body.
  bool useGravity = true;
  /// A kinematic body is moved only by setting its transform; velocities and forces do not move it.
  bool isKinematic = false;

  /// World velocity, units per second.
  const Vec3& velocity() const { return velocity_; }
  /// Sets the world velocity at once; components on frozen position axes are dropped.
  void setVelocity(const Vec3& v);
  /// World angular velocity, radians per second about each world axis.
  const Vec3& angularVelocity() const { return angularVelocity_; }
  /// Sets the world angular velocity at once; components about frozen rotation axes are dropped.
  void setAngularVelocity(const Vec3& w);
  /// The freeze bits (a sum of `Constraint` values): 98 keeps the body in the Y-Z plane turning
  /// about X only. Frozen axes take no velocity from forces, gravity or set velocities.
  int constraints() const { return constraints_; }
  /// Replaces the freeze bits; bits outside `FreezeAll` are dropped, and velocity on newly frozen
  /// axes with them.
  void setConstraints(int bits);

  /// Adds a continuous force (world space, newtons) for the next physics step; forces added before a
  /// step are summed and used by that step only.
  void addForce(const Vec3& force) { force_ += force; }
  /// Adds a continuous torque (world space) for the next physics step, like `addForce`. The Bullet
  /// world turns it through the inertia of the body's colliders (a body without colliders, and the
  /// plain integrator, take the inertia about every axis to be its mass).
  void addTorque(const Vec3& torque) { torque_ += torque; }
  /// The force and torque summed for the coming step.
  const Vec3& pendingForce() const { return force_; }
  const Vec3& pendingTorque() const { return torque_; }

  /// Advances the body by `dt` seconds: gravity, forces and drag into the velocities (frozen axes
  /// held at zero), then the transform moved along them; the step's forces are used up. A kinematic
  /// body only drops its forces.
  void integrate(double dt);

  /// While carried (by a helicopter, say) the body follows its transform like a kinematic one;
  /// its velocity is taken from that motion, so a release lets it fly on at the carrier's speed.
  bool carried() const { return carried_; }
  void setCarried(bool carried) { carried_ = carried; }
  /// Kinematic or carried: the transform owns the pose.
  bool followsTransform() const { return isKinematic || carried_; }

  /// Joins the physics world (made and installed on first use) / leaves it, keeping the velocities.
  void onEnable() override;
  void onDisable() override;
  /// Each physics step, when the engine has no physics backend at all: `integrate` by the fixed step.
  void onPhysicsStep() override;

  static void reflect(TypeBuilder<Rigidbody>& t);

private:
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  int constraints_ = FreezeNone;
  Vec3 force_{0, 0, 0};
  Vec3 torque_{0, 0, 0};
  bool carried_ = false;

  friend class PhysicsWorld;
  void* physicsActor_ = nullptr;  // the world's record of this body while registered
  /// Called by the world after a step: the velocities Bullet computed.
  void takeVelocities(const Vec3& v, const Vec3& w) {
    velocity_ = v;
    angularVelocity_ = w;
  }
  void clearForces() {
    force_ = Vec3(0);
    torque_ = Vec3(0);
  }
};

}  // namespace platform
