#include "platform/PlaneController.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/VehicleWheels.h"
#include "platform/WheelCollider.h"

namespace platform {

bool PlaneController::onGround() const { return VehicleWheels::anyGrounded(VehicleWheels::under(object())); }

void PlaneController::onPhysicsStep() {
  if (useHeldControls) {
    throttle = engine().input().held(Input::throttle);
    pitch = engine().input().held(Input::lean);
  }
  Rigidbody* rb = getComponent<Rigidbody>();
  if (!rb) return;
  const Transform& t = transform();
  const Vec3 forward = t.forward(), up = t.up(), right = t.right();
  const Vec3 v = rb->velocity();
  const float vf = glm::dot(v, forward);
  forwardSpeed_ = vf;
  const float th = std::clamp(throttle, 0.0f, 1.0f);
  const float p = std::clamp(pitch, -1.0f, 1.0f);

  Vec3 force = forward * (th * maxThrust);
  // Lift only from air flowing over the wings nose first.
  if (vf > 0) force += up * (liftCoefficient * vf * vf);
  force -= v * (dragCoefficient * glm::length(v));
  rb->addForce(force);

  // Nose up is a turn about -right (the right axis turns the nose down).
  Vec3 torque = -right * (p * pitchTorque * std::max(1.0f, std::abs(vf)));
  const float speed = glm::length(v);
  if (speed > 1.0f) {
    // Weather-vane: turn the nose towards the flight path within the pitch plane.
    const Vec3 flight = v / speed;
    const float off = glm::dot(glm::cross(forward, flight), right);  // + when the path is below the nose
    torque += right * (off * stability * std::max(0.0f, vf));
  }
  rb->addTorque(torque);

  const bool idle = th <= 0.0f;
  for (WheelCollider* w : VehicleWheels::under(object())) {
    w->motorTorque = 0.0f;
    w->brakeTorque = idle ? groundBrakeTorque : 0.0f;
  }
}

void PlaneController::reflect(TypeBuilder<PlaneController>& t) {
  t.field("throttle", &PlaneController::throttle)
      .field("pitch", &PlaneController::pitch)
      .field("useHeldControls", &PlaneController::useHeldControls)
      .field("maxThrust", &PlaneController::maxThrust)
      .field("liftCoefficient", &PlaneController::liftCoefficient)
      .field("dragCoefficient", &PlaneController::dragCoefficient)
      .field("pitchTorque", &PlaneController::pitchTorque)
      .field("stability", &PlaneController::stability)
      .field("groundBrakeTorque", &PlaneController::groundBrakeTorque)
      .readOnly("forwardSpeed", &PlaneController::forwardSpeed_);
}

}  // namespace platform
