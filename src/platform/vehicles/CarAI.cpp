/*
 * Turns the bearing and distance of a target into the throttle, brake and steer inputs of the
 * CarController on the same object. The direction to the target is brought into the car's own
 * axes: the sign of z picks forward or reverse, and x against z gives the steer angle.
 */
#include "platform/vehicles/CarAI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/vehicles/CarController.h"

namespace platform {

void CarAI::onStart() {
  if (!target) target = engine().findByTag("Player");
  if (CarController* car = getComponent<CarController>()) car->useHeldControls = false;
}

void CarAI::onPhysicsStep() {
  CarController* car = getComponent<CarController>();
  if (!car) return;
  // Set again each step, because a controller reading the held controls would overwrite the inputs
  // written below.
  car->useHeldControls = false;
  Object* t = target.get();
  if (!t || !t->activeInHierarchy()) {
    car->throttleInput = 0.0f;
    car->brakeInput = 0.0f;
    car->steerInput = 0.0f;
    return;
  }
  const Vec3 to = t->transform().position() - transform().position();
  const Vec3 local = glm::inverse(transform().rotation()) * to;
  const float distance = glm::length(to);
  const bool ahead = local.z >= 0;
  // The absolute z keeps the angle between -90 and 90 degrees, even for a target behind. With a 30
  // degree lock, a target 15 degrees to the right gives steer 0.5.
  float angle = glm::degrees(std::atan2(local.x, std::abs(local.z)));
  if (!ahead) angle = -angle;  // steering works the other way round when backing up
  car->steerInput = car->maxSteerAngle > 0 ? std::clamp(angle / car->maxSteerAngle, -1.0f, 1.0f) : 0.0f;
  if (distance < stopDistance) {
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
  } else if (ahead) {
    car->throttleInput = std::clamp(aggression, 0.0f, 1.0f);
    car->brakeInput = 0.0f;
  } else {
    car->throttleInput = -std::clamp(aggression, 0.0f, 1.0f);
    car->brakeInput = 0.0f;
  }
}

void CarAI::onDisable() {
  if (CarController* car = getComponent<CarController>()) {
    car->throttleInput = 0.0f;
    car->brakeInput = 0.0f;
    car->steerInput = 0.0f;
  }
}

}  // namespace platform
