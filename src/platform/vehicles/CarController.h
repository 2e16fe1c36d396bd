// The car package's controller: throttle, brake and steering (from the held controls or set by
// code) turned into wheel torques and steer angles; its speed value; its contact handling and its
// overturn reset, both virtual so the game can give them its own rules.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Collision.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class AudioSource;
class Rigidbody;
class WheelCollider;

class CarController : public Component {
public:
  /// Wheels that the engine drives and wheels that steer; empty lists mean: every WheelCollider
  /// under the car drives, and those in front of the car's origin steer. Every wheel brakes.
  std::vector<Ref<WheelCollider>> driveWheels;
  std::vector<Ref<WheelCollider>> steerWheels;
  /// Drive torque per driven wheel at full throttle, brake torque per wheel at full brake (newton metres).
  float maxMotorTorque = 1500.0f;
  float maxBrakeTorque = 3000.0f;
  /// Steer angle at full lock, degrees.
  float maxSteerAngle = 30.0f;
  /// Top speeds forward and in reverse, km/h: the drive fades out towards them.
  float maxSpeed = 140.0f;
  float maxReverseSpeed = 30.0f;

  /// Read the held controls "throttle", "brake" and "steer" each physics step (off: code sets the inputs).
  bool useHeldControls = true;
  /// Throttle -1 (reverse) to 1; brake 0 to 1 (held at a standstill it backs the car up); steer -1 to 1.
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;

  /// Reset the car when it lies overturned (read by `ResetCar`).
  bool automaticReset = true;
  /// Seconds `ResetCar` has seen the car overturned, and the one-shot flag of a reset done.
  float resetTimer = 0.0f;
  bool resetDone = false;
  /// How long the package's own reset waits, seconds.
  float resetTime = 3.0f;
  /// Contacts with a smaller relative speed (units per second) are not handled.
  float minimumCollisionForce = 5.0f;
  /// Played on a handled contact.
  Ref<AudioSource> crashSound;

  /// The speed value: magnitude of the body's velocity in km/h, refreshed each physics step.
  float speed() const { return speed_; }
  /// Rotation about the car's forward axis, degrees in [0, 360).
  float rollAngle() const;
  /// The scaled duration of the last frame, seconds.
  float lastFrameTime() const;
  /// The car's body (on its own object), or null.
  Rigidbody* body() const;

  /// The package's overturn reset. Default: when `automaticReset` is on and the roll is between
  /// 60 and 300 degrees, `resetTimer` grows by the last frame time; after `resetTime` the car is set
  /// upright one unit higher and at rest. Not called by the package itself: the owner decides when.
  virtual void ResetCar();
  /// A handled contact (at least one point, relative speed at least `minimumCollisionForce`).
  /// Default: plays `crashSound`, louder for a harder hit.
  virtual void onHardContact(const Collision& collision);

  /// Each physics step: inputs into the wheels, then the speed value.
  void onPhysicsStep() override;
  /// A switched-off car lets go of its wheels: no drive, no brake, straight ahead.
  void onDisable() override;
  /// Filters contacts and passes the hard ones to `onHardContact` (enabled or not, like every contact).
  void onContact(const Collision& collision) override;

  static void reflect(TypeBuilder<CarController>& t);
  /// The package's fields and its `ResetCar` operation, for this type and for game controllers
  /// derived from it (the operation calls the derived type's `ResetCar`).
  template <class T>
  static void reflectBase(TypeBuilder<T>& t) {
    using C = CarController;
    t.field("driveWheels", &C::driveWheels)
        .field("steerWheels", &C::steerWheels)
        .field("maxMotorTorque", &C::maxMotorTorque)
        .field("maxBrakeTorque", &C::maxBrakeTorque)
        .field("maxSteerAngle", &C::maxSteerAngle)
        .field("maxSpeed", &C::maxSpeed)
        .field("maxReverseSpeed", &C::maxReverseSpeed)
        .field("useHeldControls", &C::useHeldControls)
        .field("throttleInput", &C::throttleInput)
        .field("brakeInput", &C::brakeInput)
        .field("steerInput", &C::steerInput)
        .field("automaticReset", &C::automaticReset)
        .field("resetTimer", &C::resetTimer)
        .field("resetDone", &C::resetDone)
        .field("resetTime", &C::resetTime)
        .field("minimumCollisionForce", &C::minimumCollisionForce)
        .field("crashSound", &C::crashSound)
        .readOnly("speed", &C::speed_)
        .op("ResetCar", &T::ResetCar);
  }

protected:
  /// The wheels under the car (all of them), kept and found again when the scene's structure changes.
  const std::vector<WheelCollider*>& wheels();

private:
  float speed_ = 0.0f;
  std::vector<WheelCollider*> wheels_;
  std::uint64_t wheelsAt_ = 0;
};

}  // namespace platform
