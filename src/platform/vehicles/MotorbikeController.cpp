/*
 * Drives a two-wheeled vehicle from its input fields. Each physics step works out one signed
 * torque for the rear wheel, steers the front wheel and brakes both; off the ground, the lean
 * input pitches the body. onFrame hands the rider's animator the inputs together with the speed
 * measured in the last physics step.
 */
#include "platform/vehicles/MotorbikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/VehicleWheels.h"

namespace platform {

void MotorbikeController::resolveWheels() {
  VehicleWheels::resolvePair(object(), frontWheel, rearWheel);
}

bool MotorbikeController::grounded() const {
  return VehicleWheels::pairGrounded(frontWheel, rearWheel);
}

void MotorbikeController::onDisable() {
  VehicleWheels::release(object());
}

void MotorbikeController::onPhysicsStep() {
  // The wheel references are settled first, because the wheel code and grounded() below both read
  // them.
  resolveWheels();
  Rigidbody* rb = getComponent<Rigidbody>();
  const Vec3 v = rb ? rb->velocity() : Vec3(0);
  speed_ = glm::length(v) * 3.6f;
  const float forwardKmh = glm::dot(v, transform().forward()) * 3.6f;
  // The absolute speed makes maxSpeed bound reversing as well: with a maxSpeed of 100, a quarter
  // of the torque is left at 75 km/h either way.
  const float fade = maxSpeed > 0 ? std::clamp(1.0f - std::abs(forwardKmh) / maxSpeed, 0.0f, 1.0f) : 0.0f;

  const float forward = std::clamp(accelForward, 0.0f, 1.0f);
  const float reverse = std::clamp(accelReverse, 0.0f, 1.0f);
  // Forward and reverse held together subtract from each other, and the shift boost applies to the
  // forward part only.
  const float torque = forward * maxTorque * (shift ? shiftBoost : 1.0f) - reverse * maxReverseTorque;
  if (WheelCollider* rear = rearWheel.get()) {
    rear->motorTorque = torque * fade;
    rear->brakeTorque = brake ? maxBrakeTorque : 0.0f;
    rear->steerAngle = 0.0f;
  }
  // When both references name the same wheel, the rear settings stand; this block would otherwise
  // clear its motor torque.
  if (WheelCollider* front = frontWheel.get(); front && front != rearWheel.get()) {
    front->motorTorque = 0.0f;
    front->brakeTorque = brake ? maxBrakeTorque : 0.0f;
    front->steerAngle = std::clamp(steer, -1.0f, 1.0f) * maxSteerAngle;
  }
  // A torque about the bike's right axis pitches it. Letting go of the lean adds no
  // counter-torque, so this code does not stop a spin already under way.
  if (rb && !grounded() && lean != 0.0f)
    rb->addTorque(transform().right() * (std::clamp(lean, -1.0f, 1.0f) * airLeanTorque));
}

void MotorbikeController::onFrame() {
  Animator* a = rider.get();
  if (!a) return;
  a->SetFloat("speed", speed_);
  a->SetFloat("steer", steer);
  a->SetFloat("lean", lean);
  a->SetBool("grounded", grounded());
}

void MotorbikeController::reflect(TypeBuilder<MotorbikeController>& t) {
  t.field("accelForward", &MotorbikeController::accelForward)
      .field("accelReverse", &MotorbikeController::accelReverse)
      .field("steer", &MotorbikeController::steer)
      .field("brake", &MotorbikeController::brake)
      .field("shift", &MotorbikeController::shift)
      .field("lean", &MotorbikeController::lean)
      .field("frontWheel", &MotorbikeController::frontWheel)
      .field("rearWheel", &MotorbikeController::rearWheel)
      .field("maxTorque", &MotorbikeController::maxTorque)
      .field("maxReverseTorque", &MotorbikeController::maxReverseTorque)
      .field("maxBrakeTorque", &MotorbikeController::maxBrakeTorque)
      .field("shiftBoost", &MotorbikeController::shiftBoost)
      .field("maxSteerAngle", &MotorbikeController::maxSteerAngle)
      .field("airLeanTorque", &MotorbikeController::airLeanTorque)
      .field("maxSpeed", &MotorbikeController::maxSpeed)
      .field("rider", &MotorbikeController::rider)
      .readOnly("speed", &MotorbikeController::speed_);
}

}  // namespace platform
