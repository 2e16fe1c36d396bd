/*
 * Trails the target at a world-axis offset, either jumping there or closing part of the gap each
 * frame.
 */
#include "platform/vehicles/MotorbikeCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

void MotorbikeCamera::onLateFrame() {
  Object* t = target.get();
  if (!t) return;
  const Vec3 at = t->transform().position();
  const Vec3 goal = at + offset;
  if (smoothing > 0) {
    // The clamp prevents overshoot on long frames; smoothing 5 over 0.1 s closes half the gap.
    const float k = std::clamp(smoothing * static_cast<float>(engine().time().deltaTime()), 0.0f, 1.0f);
    transform().setPosition(glm::mix(transform().position(), goal, k));
  } else {
    transform().setPosition(goal);
  }
  transform().lookAt(at + lookOffset);
}

}  // namespace platform
