// The motorbike package's controller: the control inputs its rider physics reads each physics step
// (the game writes them from the on-screen controls), turned into rear-wheel drive, braking,
// steering and, in the air, a pitch lean that flips the bike; it feeds the rider's animator.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Animator;
class WheelCollider;

class MotorbikeController : public Component {
public:
  /// Throttle forward, 0 to 1.
  float accelForward = 0.0f;
  /// Throttle in reverse, 0 to 1.
  float accelReverse = 0.0f;
  /// Steering, -1 (left) to 1 (right).
  float steer = 0.0f;
  /// The hand brake is held.
  bool brake = false;
  /// The gear-shift control is held: more drive torque (`shiftBoost` times).
  bool shift = false;
  /// Fore-and-aft lean, -1 (back) to 1 (forward): in the air it pitches the bike about its right
  /// axis (a held lean flips it); on the ground it only shows on the rider.
  float lean = 0.0f;

  /// The wheels; empty: the WheelColliders under the bike, the one furthest forward is the front.
  Ref<WheelCollider> frontWheel;
  Ref<WheelCollider> rearWheel;
  /// Rear-wheel drive torque at full throttle, forward and in reverse; brake torque per wheel.
  float maxTorque = 900.0f;
  float maxReverseTorque = 300.0f;
  float maxBrakeTorque = 1500.0f;
  float shiftBoost = 1.5f;
  /// Front steer angle at full lock, degrees.
  float maxSteerAngle = 25.0f;
  /// Pitch torque of a full lean while both wheels are off the ground, newton metres.
  float airLeanTorque = 1500.0f;
  /// Top speed, km/h: the drive fades out towards it.
  float maxSpeed = 120.0f;
  /// The rider's animator: floats "speed" (km/h), "steer", "lean" and bool "grounded" each frame.
  Ref<Animator> rider;

  /// Speed of the bike, km/h, refreshed each physics step.
  float speed() const { return speed_; }
  /// True when either wheel touched the ground at the last step.
  bool grounded() const;

  /// A switched-off bike lets go of its wheels: no drive, no brake, straight ahead.
  void onDisable() override;
  /// Each physics step: drive, brake, steer and air lean.
  void onPhysicsStep() override;
  /// Each frame: the rider's animator parameters.
  void onFrame() override;

  static void reflect(TypeBuilder<MotorbikeController>& t);

private:
  void resolveWheels();
  float speed_ = 0.0f;
};

}  // namespace platform
