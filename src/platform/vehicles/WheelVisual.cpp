/*
 * Places the tyre at the wheel's suspension travel and builds its rotation from rest pose, roll
 * and steering; without a WheelCollider on the parent it does nothing.
 */
#include "platform/vehicles/WheelVisual.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"

namespace platform {

void WheelVisual::onLateFrame() {
  Object* parent = object().parent();
  WheelCollider* wheel = parent ? parent->getComponent<WheelCollider>() : nullptr;
  if (!wheel) return;
  transform().setLocalPosition(wheel->center - Vec3(0, wheel->travel(), 0));
  rolled_ = std::fmod(rolled_ + wheel->rpm() / 60.0f * 360.0f * static_cast<float>(engine().time().deltaTime()), 360.0f);
  if (baseRotation != baseMadeFrom_) {
    baseMadeFrom_ = baseRotation;
    base_ = quatFromEuler(baseRotation);
  }
  // The rightmost turn applies first: rest pose, then roll, then steering, so the axle swings with
  // the steering.
  transform().setLocalRotation(quatFromEuler(Vec3(0, wheel->steerAngle, 0)) * quatFromEuler(Vec3(rolled_, 0, 0)) * base_);
}

}  // namespace platform
