// A ray-cast wheel: each physics step a ray from the wheel's center down its object's -Y axis
// finds the ground; a spring and damper push the body up, and the tyre drives, brakes and grips
// along the ground. Vehicle controllers set the torques and the steer angle; the wheel belongs to
// the nearest Rigidbody on its object or an ancestor.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

/// Where a grounded wheel touches.
struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  /// The object of the collider under the wheel.
  Ref<Object> object;
  /// Suspension force of the last step, newtons.
  float force = 0.0f;
  /// Speed of the contact point along the wheel's rolling direction, units per second.
  float forwardSpeed = 0.0f;
};

class WheelCollider : public Component {
public:
  /// Wheel radius, units.
  float radius = 0.35f;
  /// Travel of the suspension below the wheel's rest point, units.
  float suspensionDistance = 0.3f;
  /// Spring stiffness (newtons per unit of compression) and damper (newtons per unit per second).
  float spring = 35000.0f;
  float damper = 4500.0f;
  /// Offset of the wheel's center from its object, in the object's own axes.
  Vec3 center{0, 0, 0};
  /// Grip: the tyre's friction coefficient along its rolling and its sideways direction.
  float forwardFriction = 1.0f;
  float sidewaysFriction = 1.2f;

  /// Set by vehicle controllers each physics step: drive torque (newton metres, negative
  /// backwards), brake torque (always against the rolling) and steer angle in degrees about the
  /// wheel's up axis (positive turns right).
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;

  /// True when the last physics step found ground within the suspension's reach.
  bool isGrounded() const { return grounded_; }
  /// The contact of the last step (meaningful while grounded).
  const WheelHit& groundHit() const { return hit_; }
  /// Suspension compression of the last step, 0 (fully out) to `suspensionDistance`.
  float compression() const { return compression_; }
  /// Turn rate of the wheel, revolutions per minute (from the ground speed while grounded).
  float rpm() const { return rpm_; }
  /// Distance from the wheel's rest point to the wheel center along -up (the suspension travel used).
  float travel() const { return suspensionDistance - compression_; }

  /// Sets the grounded state directly; for tests of code that reads it, overwritten by the next step.
  void setGroundedForTest(bool grounded) { grounded_ = grounded; }

  /// Joins and leaves the physics world.
  void onEnable() override;
  void onDisable() override;

  /// Run by the physics world before each Bullet step: ray, suspension and tyre forces onto `body`.
  void simulate(PhysicsWorld& world, Rigidbody& body, float dt, int groundedWheels);
  /// The wheel's ray against the world: true with `hit_` filled when ground is in reach.
  bool probe(PhysicsWorld& world, Rigidbody& body);

  static void reflect(TypeBuilder<WheelCollider>& t);

private:
  bool grounded_ = false;
  WheelHit hit_;
  float hitDistance_ = 0.0f;
  float compression_ = 0.0f;
  float rpm_ = 0.0f;
};

}  // namespace platform
