/*
 * Each physics step turns the throttle, brake and steer inputs into motor torque, brake torque and
 * steer angle for the wheels, choosing between driving and braking by the speed along the car's
 * forward axis. Contacts take a separate path: onContact drops the weak ones and hands the rest to
 * the virtual onHardContact. ResetCar stands apart from both and adds up frame time over repeated
 * calls until an overturned car is righted.
 */
#include "platform/vehicles/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/VehicleWheels.h"

namespace platform {

namespace {

bool listed(const std::vector<Ref<WheelCollider>>& list, const WheelCollider* w) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<WheelCollider>& r) { return r.get() == w; });
}

}  // namespace

const std::vector<WheelCollider*>& CarController::wheels() {
  // The raw pointers are reused only while the engine's structure version equals the one stored
  // with them; a different version triggers a new search.
  if (wheelsAt_ != engine().structureVersion()) {
    VehicleWheels::under(object(), wheels_);
    wheelsAt_ = engine().structureVersion();
  }
  return wheels_;
}

Rigidbody* CarController::body() const { return getComponent<Rigidbody>(); }

float CarController::rollAngle() const { return transform().eulerAngles().z; }

float CarController::lastFrameTime() const { return static_cast<float>(engine().time().deltaTime()); }

void CarController::onPhysicsStep() {
  if (useHeldControls) {
    const Input& in = engine().input();
    throttleInput = in.held(Input::throttle);
    brakeInput = in.held(Input::brake);
    steerInput = in.held(Input::steer);
  }
  // The clamped values go into locals, so code may write inputs out of range and the fields keep
  // what was written.
  const float throttle = std::clamp(throttleInput, -1.0f, 1.0f);
  const float brake = std::clamp(brakeInput, 0.0f, 1.0f);
  const float steer = std::clamp(steerInput, -1.0f, 1.0f);

  Rigidbody* rb = body();
  const Vec3 v = rb ? rb->velocity() : Vec3(0);
  const float forwardKmh = glm::dot(v, transform().forward()) * 3.6f;

  // Braking while still rolling forward brakes; at a standstill the brake pedal backs up. Throttle
  // against the rolling direction brakes until the car stands.
  float drive = throttle;
  float brakeAmount = 0.0f;
  if (brake > 0) {
    if (forwardKmh > 1.0f)
      brakeAmount = brake;
    else
      drive = std::min(drive, -brake);
  }
  // Throttle -0.5 at 20 km/h forward becomes brake 0.5 with no drive. Within 1 km/h of standstill
  // the drive passes through, so the car can change direction.
  if ((drive < 0 && forwardKmh > 1.0f) || (drive > 0 && forwardKmh < -1.0f)) {
    brakeAmount = std::max(brakeAmount, std::abs(drive));
    drive = 0.0f;
  }
  const float limit = drive >= 0 ? maxSpeed : maxReverseSpeed;
  // At 70 km/h with a top speed of 140, half the torque is left. A limit of 0 or less gives no
  // drive and avoids the division.
  const float fade = limit > 0 ? std::clamp(1.0f - std::abs(forwardKmh) / limit, 0.0f, 1.0f) : 0.0f;

  const Vec3 origin = transform().position();
  for (WheelCollider* w : wheels()) {
    const bool drives = driveWheels.empty() || listed(driveWheels, w);
    const bool steers = steerWheels.empty()
                            ? glm::dot(w->transform().position() - origin, transform().forward()) > 0.01f
                            : listed(steerWheels, w);
    w->motorTorque = drives ? drive * maxMotorTorque * fade : 0.0f;
    w->brakeTorque = brakeAmount * maxBrakeTorque;
    w->steerAngle = steers ? steer * maxSteerAngle : 0.0f;
  }
  speed_ = glm::length(v) * 3.6f;
}

void CarController::onDisable() {
  VehicleWheels::release(object());
}

void CarController::onContact(const Collision& collision) {
  if (collision.contacts.empty()) return;
  if (glm::length(collision.relativeVelocity) < minimumCollisionForce) return;
  onHardContact(collision);
}

void CarController::onHardContact(const Collision& collision) {
  if (AudioSource* s = crashSound.get()) {
    // A knock at the threshold is quiet; a hit four times as hard is full volume.
    const float hardness = glm::length(collision.relativeVelocity) / std::max(1.0f, 4.0f * minimumCollisionForce);
    // With a threshold of 5, a hit at 5 gives hardness 0.25 and volume 0.475, and one at 20 gives
    // 1. The divisor's floor of 1 keeps a zero threshold from dividing by zero.
    s->setVolume(std::clamp(0.3f + 0.7f * hardness, 0.3f, 1.0f));
    s->play();
  }
}

void CarController::ResetCar() {
  if (!automaticReset) return;
  const float roll = rollAngle();
  // A roll of -30 degrees reads as 330 and so counts as upright. One call that finds the car
  // upright clears the timer, so the time overturned must be unbroken.
  if (!(roll > 60.0f && roll < 300.0f)) {
    resetTimer = 0.0f;
    return;
  }
  resetTimer += lastFrameTime();
  if (resetTimer < resetTime) return;
  resetTimer = 0.0f;
  Transform& t = transform();
  t.setPosition(t.position() + Vec3(0, 1, 0));
  // Only the y angle is kept; pitch and roll are cleared. The velocities are zeroed next, so the
  // car does not take its tumble into the new pose.
  t.setEulerAngles(Vec3(0, t.eulerAngles().y, 0));
  if (Rigidbody* rb = body()) {
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
  }
}

void CarController::reflect(TypeBuilder<CarController>& t) { reflectBase(t); }

}  // namespace platform
