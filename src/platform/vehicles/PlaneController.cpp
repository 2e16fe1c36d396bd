/*
 * Turns the throttle, pitch and brake controls into one force and one torque on the plane's
 * Rigidbody each physics step, then sets the brakes of the wheels under it. The frame callback
 * spins the propeller from the same throttle. The control fields may hold values out of range,
 * since they are clamped where they are used and not where they are stored.
 */
#include "platform/vehicles/PlaneController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/VehicleWheels.h"

namespace platform {

bool PlaneController::onGround() const { return VehicleWheels::anyGrounded(VehicleWheels::under(object())); }

void PlaneController::onPhysicsStep() {
  if (useHeldControls) {
    // With held controls on, these lines overwrite the fields each step, so a value written from
    // elsewhere lasts only until the next step.
    throttle = engine().input().held(Input::throttle);
    brake = engine().input().held(Input::brake);
    pitch = -engine().input().held(Input::lean);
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
  const float br = std::clamp(brake, 0.0f, 1.0f);

  // Angle of attack: how far the nose stands above the flight path, in the pitch plane.
  const float speed = glm::length(v);
  // Flying 40 along the nose while sinking 4 gives atan2(4, 40), about 5.7 degrees, and with the
  // default settings a lift factor of 0.3 + 0.1 * 5.7 = 0.87. At a speed of 1 or less the
  // direction of travel means little, so the angle counts as 0.
  const float aoa = speed > 1.0f ? std::atan2(-glm::dot(v, up), std::max(vf, 1e-3f)) : 0.0f;
  const float liftFactor = std::clamp(liftAtZero + liftSlope * glm::degrees(aoa), -maxLift, maxLift);

  // With a ceiling of 100 and a band of 20 this is 1 up to height 100, 0.5 at 110 and 0 from 120
  // on.
  const float air =
      ceiling > 0.0f ? std::clamp(1.0f - (t.position().y - ceiling) / std::max(ceilingBand, 1e-3f), 0.0f, 1.0f) : 1.0f;
  Vec3 force = forward * (th * maxThrust * air);
  // The square loses the sign of the speed, so without the test a plane sliding backwards would be
  // lifted too.
  if (vf > 0) force += up * (liftCoefficient * vf * vf * liftFactor * air);
  // The velocity times its own length gives a drag that grows with the square of the speed and
  // points against the motion.
  force -= v * ((dragCoefficient + br * airbrakeDrag) * speed);
  rb->addForce(force);

  // Nose up is a turn about -right (a turn about the right axis lowers the nose). The controls ask
  // for a rate; the torque closes the gap to it. The air turns the nose towards the flight path.
  const float noseUpRate = -glm::dot(rb->angularVelocity(), right);
  const float wanted = glm::radians(p * pitchRate);
  // With the pitch control at 0 the wanted rate is 0, so this same term damps any pitching left
  // over.
  Vec3 torque = -right * ((wanted - noseUpRate) * pitchResponse * std::max(rb->mass, 1.0f));
  torque += right * (aoa * stability * std::max(0.0f, vf));
  // The defaults give (1.5 - 0.3) / 0.1 = 12 degrees.
  const float stallAoa = liftSlope > 0.0f ? glm::radians((maxLift - liftAtZero) / liftSlope) : 0.0f;
  if (stallRecovery > 0.0f && aoa > stallAoa) torque += right * ((aoa - stallAoa) * stallRecovery * std::max(rb->mass, 1.0f));
  rb->addTorque(torque);

  const bool idle = th <= 0.0f;
  // The larger of the two brakes counts, not their sum.
  const float wheelBrake = std::max(idle ? groundBrakeTorque : 0.0f, br * brakeTorque);
  for (WheelCollider* w : VehicleWheels::under(object())) {
    w->motorTorque = 0.0f;
    w->brakeTorque = wheelBrake;
  }
}

void PlaneController::onFrame() {
  Object* prop = propeller.get();
  if (!prop) return;
  const float th = std::clamp(throttle, 0.0f, 1.0f);
  // Half throttle with the defaults gives 360 + 0.5 * 2520 = 1620 degrees per second.
  const float rate = propellerIdleRate + th * (propellerFullRate - propellerIdleRate);
  // Whole turns are dropped so a long flight does not wind the angle up into imprecision.
  const float degrees = std::fmod(rate * static_cast<float>(engine().time().deltaTime()), 360.0f);
  prop->transform().rotate(Vec3(0, 0, degrees));
}

void PlaneController::reflect(TypeBuilder<PlaneController>& t) {
  t.field("throttle", &PlaneController::throttle)
      .field("pitch", &PlaneController::pitch)
      .field("useHeldControls", &PlaneController::useHeldControls)
      .field("maxThrust", &PlaneController::maxThrust)
      .field("liftCoefficient", &PlaneController::liftCoefficient)
      .field("liftAtZero", &PlaneController::liftAtZero)
      .field("liftSlope", &PlaneController::liftSlope)
      .field("maxLift", &PlaneController::maxLift)
      .field("dragCoefficient", &PlaneController::dragCoefficient)
      .field("pitchRate", &PlaneController::pitchRate)
      .field("pitchResponse", &PlaneController::pitchResponse)
      .field("stability", &PlaneController::stability)
      .field("stallRecovery", &PlaneController::stallRecovery)
      .field("brake", &PlaneController::brake)
      .field("groundBrakeTorque", &PlaneController::groundBrakeTorque)
      .field("brakeTorque", &PlaneController::brakeTorque)
      .field("airbrakeDrag", &PlaneController::airbrakeDrag)
      .field("ceiling", &PlaneController::ceiling)
      .field("ceilingBand", &PlaneController::ceilingBand)
      .field("propeller", &PlaneController::propeller)
      .field("propellerIdleRate", &PlaneController::propellerIdleRate)
      .field("propellerFullRate", &PlaneController::propellerFullRate)
      .readOnly("forwardSpeed", &PlaneController::forwardSpeed_);
}

}  // namespace platform
