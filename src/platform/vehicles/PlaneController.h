// A simple plane: throttle pushes it along its nose; speed along the nose gives lift along its up
// axis, more the higher the nose stands above the flight path (up to a limit); the pitch control
// asks for a rate at which the nose turns up or down, and the airframe turns gently into the wind. The landing
// gear is ordinary WheelColliders; with the throttle shut the wheels brake on the ground, and the
// brake control brakes them harder and opens the air brakes. The propeller turns with the throttle.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class PlaneController : public Component {
public:
  /// Throttle 0 to 1, pitch -1 (nose down) to 1 (nose up) and brake 0 to 1.
  float throttle = 0.0f;
  float pitch = 0.0f;
  float brake = 0.0f;
  /// Read the held controls each physics step: "throttle" for the throttle, "brake" for the brake
  /// and "lean" for the pitch, where leaning back (a negative lean) lifts the nose, as it lifts a
  /// bicycle's front wheel: on a side-on screen the nose turns the way the lean turns.
  bool useHeldControls = false;
  /// Thrust at full throttle, newtons.
  float maxThrust = 12000.0f;
  /// Lift per squared unit of forward speed at a lift factor of 1, newtons / (units per second)^2.
  float liftCoefficient = 12.0f;
  /// The lift factor with the nose on the flight path, its growth per degree of the nose above the
  /// path, and its limit either way.
  float liftAtZero = 0.3f;
  float liftSlope = 0.1f;
  float maxLift = 1.5f;
  /// Drag per squared unit of speed, newtons / (units per second)^2.
  float dragCoefficient = 1.5f;
  /// Rate at which the nose turns at full pitch control, degrees per second, and how quickly the
  /// airframe takes that rate up (per second; the torque grows with the mass).
  float pitchRate = 30.0f;
  float pitchResponse = 4.0f;
  /// How strongly the nose turns towards the direction of flight, per unit of forward speed.
  float stability = 100.0f;
  /// Past the stall (the angle at which the lift stops growing) the nose drops back towards the
  /// flight path this strongly (torque per radian beyond the stall, per unit of mass), at any speed.
  float stallRecovery = 0.0f;
  /// Brake torque of the gear wheels while the throttle is shut on the ground.
  float groundBrakeTorque = 2000.0f;
  /// Brake torque of each gear wheel at full brake, whatever the throttle.
  float brakeTorque = 3000.0f;
  /// Drag added at full brake by the air brakes, newtons / (units per second)^2.
  float airbrakeDrag = 1.5f;
  /// The thin air: above this world height thrust and lift fade, to nothing `ceilingBand` higher,
  /// so the plane cannot climb on out of its level. 0: no ceiling.
  float ceiling = 0.0f;
  float ceilingBand = 20.0f;
  /// The propeller (a child drawn as blades), turned about its own z axis; none: nothing turns.
  Ref<Object> propeller;
  /// Propeller speed with the throttle shut and at full throttle, degrees per second of game time.
  float propellerIdleRate = 360.0f;
  float propellerFullRate = 2880.0f;

  /// Speed along the nose, units per second, refreshed each physics step.
  float forwardSpeed() const { return forwardSpeed_; }
  /// True when a gear wheel touched the ground at the last step.
  bool onGround() const;

  /// Each physics step: thrust, lift, drag, pitch and the gear brakes.
  void onPhysicsStep() override;
  /// Each frame: the propeller turns by its rate for the throttle (not while the game is paused).
  void onFrame() override;

  static void reflect(TypeBuilder<PlaneController>& t);

private:
  float forwardSpeed_ = 0.0f;
};

}  // namespace platform
