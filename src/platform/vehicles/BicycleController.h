// The bicycle package's controller: it reads the input hub each physics step (forward input to
// pedal, steering, the rider's fore-and-aft mass shift, rear brake, reverse, restarts, air
// resistance) and drives the rear wheel; in the air the mass shift pitches the bicycle, so a held
// lean flips it. It feeds the rider's animator.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Animator;
class BicycleInputHub;
class WheelCollider;

class BicycleController : public Component {
public:
  /// The hub to read; none: the hub on this object, else the first one in the scene (at start).
  Ref<BicycleInputHub> hub;
  /// The wheels; empty: the WheelColliders under the bicycle, the one furthest forward is the front.
  Ref<WheelCollider> frontWheel;
  Ref<WheelCollider> rearWheel;
  /// Rear-wheel torque at full pedalling, newton metres; brake torque of the rear brake.
  float pedalTorque = 350.0f;
  float brakeTorque = 800.0f;
  /// Front steer angle at full lock, degrees.
  float maxSteerAngle = 25.0f;
  /// Pitch torque of a full mass shift while both wheels are off the ground, newton metres.
  float airLeanTorque = 900.0f;
  /// Top speed, km/h: pedalling stops helping beyond it.
  float maxSpeed = 45.0f;
  /// The rider's animator: floats "speed" (km/h), "pedal" and "lean" each frame.
  Ref<Animator> rider;

  /// Speed of the bicycle, km/h, refreshed each physics step.
  float speed() const { return speed_; }
  /// True when either wheel touched the ground at the last step.
  bool grounded() const;

  void onStart() override;
  /// A switched-off bike lets go of its wheels: no drive, no brake, straight ahead.
  void onDisable() override;
  /// Each physics step: the hub's values into wheels, lean torque and air resistance.
  void onPhysicsStep() override;
  /// Each frame: the rider's animator parameters.
  void onFrame() override;

  static void reflect(TypeBuilder<BicycleController>& t);

private:
  void resolve();
  float speed_ = 0.0f;
};

}  // namespace platform
