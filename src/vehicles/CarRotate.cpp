#include "vehicles/CarRotate.h"

#include "platform/anim/Animator.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/BicycleInputHub.h"

namespace vehicles {

namespace {

/// Tuned lean torque factor; the start of the component always puts it in place.
constexpr float leanTorqueFactor = 150000.0f;

bool within(float value, float low, float high) { return low <= value && value <= high; }

}  // namespace

bool CarRotate::grounded(const platform::Ref<platform::WheelCollider>& wheel) {
  // A wheel the designer left out touches nothing.
  const platform::WheelCollider* w = wheel.get();
  return w && w->isGrounded();
}

platform::Rigidbody* CarRotate::body() const { return rgbody.get(); }

void CarRotate::Rotate(float rot) { rotateangle = rot; }

void CarRotate::CarashedBike() { crashed = true; }

void CarRotate::onStart() {
  rgbody = getComponent<platform::Rigidbody>();
  cb = engine().findByType<platform::BicycleInputHub>();
  speed = leanTorqueFactor;
}

void CarRotate::onFrame() {
  // Only in the air: with a wheel on the ground the lean would fight the suspension.
  if (rotateangle != 0.0f && !grounded(frontCollider) && !grounded(BackCollider)) {
    if (platform::Rigidbody* body = rgbody.get()) {
      const float dt = static_cast<float>(engine().time().deltaTime());
      body->addTorque(transform().right() * rotateangle * speed * dt);
    }
  }
  if (VehicleType != Type::bicycle) return;
  if (platform::Animator* rider = CharacterAnim.get()) rider->SetFloat("mylean", rotateangle);
}

void CarRotate::onTriggerEnter(platform::Object& other) {
  if (other.compareTag("Explosive")) crashed = true;
}

void CarRotate::onContact(const platform::Collision& /*collision*/) {
  if (crashed) return;
  const platform::Vec3 angles = transform().localEulerAngles();
  if (within(angles.z, crashAngle01, crashAngle02)) {
    crashed = true;
    return;
  }
  if (!within(angles.x, crashAngle03, crashAngle04)) return;
  // A car pitched that far touches down on its bumper and bonnet, not on its wheels; a bicycle's
  // rider can still save a steep landing until both wheels are down.
  if (VehicleType == Type::car || (grounded(frontCollider) && grounded(BackCollider))) crashed = true;
}

void CarRotate::reflect(platform::TypeBuilder<CarRotate>& t) {
  using C = CarRotate;
  t.field("speed", &C::speed)
      .field("rotateangle", &C::rotateangle)
      .readOnly("rgbody", &C::rgbody)
      .field("frontCollider", &C::frontCollider)
      .field("BackCollider", &C::BackCollider)
      .field("VehicleType", &C::VehicleType)
      .field("crashAngle01", &C::crashAngle01)
      .field("crashAngle02", &C::crashAngle02)
      .field("crashAngle03", &C::crashAngle03)
      .field("crashAngle04", &C::crashAngle04)
      .field("CoM", &C::CoM)
      .field("crashed", static_cast<bool C::*>(&C::crashed))
      .field("wheelie", &C::wheelie)
      .field("CharacterAnim", &C::CharacterAnim)
      .field("cb", &C::cb)
      .field("massshift", &C::massshift)
      .readOnly("currentposition", &C::currentposition);
  t.op("Rotate", &C::Rotate).op("CarashedBike", &C::CarashedBike);
}

}  // namespace vehicles
