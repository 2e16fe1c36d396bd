/*
 * Drives a two-wheeled vehicle from the inputs in a BicycleInputHub. Each physics step finds the
 * hub and wheels, handles a restart request, then sets wheel torques, brake and steering and
 * applies air lean and drag to the body. onFrame passes the speed from the latest step and the
 * hub's inputs to the rider's Animator.
 */
#include "platform/vehicles/BicycleController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "platform/vehicles/VehicleWheels.h"

namespace platform {

namespace {
// Air resistance force per unit of the hub's setting: F = k * airResistance * |v| * v.
constexpr float airResistanceScale = 0.05f;
}  // namespace

void BicycleController::resolve() {
  // A hub already assigned wins, then one on this object, then one found by type. Since this runs
  // every step, a hub that appears late is still picked up.
  if (!hub) hub = getComponent<BicycleInputHub>();
  if (!hub) hub = engine().findByType<BicycleInputHub>();
  VehicleWheels::resolvePair(object(), frontWheel, rearWheel);
}

void BicycleController::onStart() { resolve(); }

bool BicycleController::grounded() const {
  return VehicleWheels::pairGrounded(frontWheel, rearWheel);
}

void BicycleController::onDisable() {
  VehicleWheels::release(object());
}

void BicycleController::onPhysicsStep() {
  resolve();
  BicycleInputHub* in = hub.get();
  Rigidbody* rb = getComponent<Rigidbody>();
  const Vec3 v = rb ? rb->velocity() : Vec3(0);
  // Metres per second to km/h: 10 becomes 36. It is set before the hub check, so the speed stays
  // current without a hub.
  speed_ = glm::length(v) * 3.6f;
  if (!in) return;

  if (in->restart || in->fullRestart) {
    // Back on the wheels where it stands, at rest.
    Transform& t = transform();
    t.setPosition(t.position() + Vec3(0, 0.5f, 0));
    // Keeping only the yaw removes pitch and roll while the bicycle still faces the same way.
    t.setEulerAngles(Vec3(0, t.eulerAngles().y, 0));
    if (rb) {
      rb->setVelocity(Vec3(0));
      rb->setAngularVelocity(Vec3(0));
    }
    // The requests are used up here; left set, they would lift the bicycle another 0.5 on every
    // step.
    in->restart = false;
    in->fullRestart = false;
  }

  const float forwardKmh = glm::dot(v, transform().forward()) * 3.6f;
  const float pedal = std::clamp(in->forwardInput, 0.0f, 1.0f) * (in->reverse ? -1.0f : 1.0f);
  // Pedalling weakens linearly with speed in either direction: with maxSpeed 40, 30 km/h leaves a
  // quarter of the torque and 40 or more leaves none. A maxSpeed of 0 or less gives no drive at
  // all.
  const float fade = maxSpeed > 0 ? std::clamp(1.0f - std::abs(forwardKmh) / maxSpeed, 0.0f, 1.0f) : 0.0f;
  if (WheelCollider* rear = rearWheel.get()) {
    rear->motorTorque = pedal * pedalTorque * fade;
    rear->brakeTorque = in->rearBrakeOn ? brakeTorque : 0.0f;
    rear->steerAngle = 0.0f;
  }
  // If both handles name the same collider, it is treated as the rear wheel; otherwise this block
  // would wipe the drive and brake just set.
  if (WheelCollider* front = frontWheel.get(); front && front != rearWheel.get()) {
    front->motorTorque = 0.0f;
    front->brakeTorque = 0.0f;
    front->steerAngle = std::clamp(in->steerInput, -1.0f, 1.0f) * maxSteerAngle;
  }
  if (!rb) return;
  const float shift = std::clamp(in->verticalMassShift, -1.0f, 1.0f);
  // Leaning turns the body about its right axis only while airborne; on the ground the shift adds
  // no torque.
  if (!grounded() && shift != 0.0f) rb->addTorque(transform().right() * (shift * airLeanTorque));
  // Drag opposes the motion and grows with the square of the speed: at 10 m/s with airResistance 1
  // the force is 10 * 10 * 0.05 = 5.
  if (in->airResistance > 0) rb->addForce(-v * (glm::length(v) * in->airResistance * airResistanceScale));
}

void BicycleController::onFrame() {
  Animator* a = rider.get();
  if (!a) return;
  const BicycleInputHub* in = hub.get();
  a->SetFloat("speed", speed_);
  // Without a hub the rider gets zero inputs, not the last ones sent.
  a->SetFloat("pedal", in ? in->forwardInput : 0.0f);
  a->SetFloat("lean", in ? in->verticalMassShift : 0.0f);
}

void BicycleController::reflect(TypeBuilder<BicycleController>& t) {
  t.field("hub", &BicycleController::hub)
      .field("frontWheel", &BicycleController::frontWheel)
      .field("rearWheel", &BicycleController::rearWheel)
      .field("pedalTorque", &BicycleController::pedalTorque)
      .field("brakeTorque", &BicycleController::brakeTorque)
      .field("maxSteerAngle", &BicycleController::maxSteerAngle)
      .field("airLeanTorque", &BicycleController::airLeanTorque)
      .field("maxSpeed", &BicycleController::maxSpeed)
      .field("rider", &BicycleController::rider)
      .readOnly("speed", &BicycleController::speed_);
}

}  // namespace platform
