// The control glue on a level's vehicle: turns the lean control into an air-borne pitch torque (a
// rider throws a bicycle round, a driver saves or ruins a car's jump), feeds a bicycle rider's
// "mylean" parameter, and raises the crash flag that the level controller
// watches when the vehicle lands on its side or nose or touches an explosive.
#pragma once

#include "common/CrashFlag.h"
#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Animator;
class BicycleInputHub;
class Object;
class Rigidbody;
class WheelCollider;
struct Collision;
}  // namespace platform

namespace vehicles {

/// At most one per vehicle object; owned by that object. Every reference points at scene objects it
/// does not own (the wheels and the rider's animator are editor-set and expected to be present).
class CarRotate : public common::CrashFlag {
public:
  /// Kind of vehicle; both lean in the air, only a bicycle has a rider to animate.
  enum class Type { car = 0, bicycle = 1 };

  // Fields in the order the level designer sees them.

  /// Torque factor of the lean; replaced by 150000 when the scene starts the component, so an
  /// editor value has no effect.
  float speed = 0.1f;
  /// Current lean input, signed; 0 means no lean. Written by `Rotate`, kept until the next call.
  float rotateangle = 0.0f;

private:
  /// The vehicle's rigid body, taken from this object when the scene starts the component.
  platform::Ref<platform::Rigidbody> rgbody;

public:
  /// Front wheel.
  platform::Ref<platform::WheelCollider> frontCollider;
  /// Rear wheel.
  platform::Ref<platform::WheelCollider> BackCollider;
  /// Kind of vehicle; only `bicycle` drives the rider's lean parameter, and only a car crashes on
  /// its nose without its wheels down.
  Type VehicleType = Type::car;
  /// Lower bound of the roll crash window on the local Euler z angle, degrees, inclusive.
  float crashAngle01 = 0.0f;
  /// Upper bound of the roll crash window, degrees, inclusive; a window with its bounds swapped
  /// never matches (angles read in [0, 360), so a window cannot wrap through 0).
  float crashAngle02 = 0.0f;
  /// Lower bound of the pitch crash window on the local Euler x angle, degrees, inclusive; for a
  /// bicycle the pitch window counts only with both wheels on the ground, a car's body meets the
  /// ground nose first whatever its wheels do.
  float crashAngle03 = 0.0f;
  /// Upper bound of the pitch crash window, degrees, inclusive.
  float crashAngle04 = 0.0f;
  /// Centre-of-mass marker of the vehicle; kept for the scene, nothing reads it.
  platform::Ref<platform::Object> CoM;
  /// Wheelie setting of the vehicle; kept for the scene, nothing reads it.
  float wheelie = 0.0f;
  /// The rider's animator; receives "mylean" every frame of a bicycle.
  platform::Ref<platform::Animator> CharacterAnim;
  /// The bicycle package's input hub, the first one in the scene when it starts this component
  /// (empty if there is none); nothing here reads it.
  platform::Ref<platform::BicycleInputHub> cb;
  /// Rider mass shift setting; kept for the scene, nothing reads it.
  float massshift = 0.0f;

private:
  /// Kept for the scene's data; nothing reads or writes it.
  int currentposition = 0;

public:
  /// The lean control: stores `rot` as the lean input; 0 ends the lean.
  void Rotate(float rot);
  /// Sets the crash flag; for editor-bound animation or UI events.
  void CarashedBike();

  /// When the scene starts it: takes this object's rigid body, looks up the bicycle input hub and
  /// sets `speed` to 150000.
  void onStart() override;
  /// Each frame: with a lean and neither wheel grounded, a pitch torque about the vehicle's right
  /// axis; then, on a bicycle, "mylean" on the rider's animator, also when the lean is 0.
  void onFrame() override;
  /// A trigger entered: an object tagged "Explosive" sets the crash flag, for every vehicle type.
  void onTriggerEnter(platform::Object& other) override;
  /// A new contact: unless already crashed, a roll inside the roll window, or a pitch inside the
  /// pitch window (a bicycle's with both wheels grounded, a car's in any case), sets the crash flag.
  void onContact(const platform::Collision& collision) override;

  /// The rigid body taken when the scene started the component (empty before that).
  platform::Rigidbody* body() const;

  static void reflect(platform::TypeBuilder<CarRotate>& t);

private:
  static bool grounded(const platform::Ref<platform::WheelCollider>& wheel);
};

}  // namespace vehicles
