/*
 * Places the camera at the target's position plus a world-axis offset picked by the mode, then
 * turns it to face the target.
 */
#include "platform/vehicles/DrivingCamera.h"

#include "platform/core/Object.h"

namespace platform {

Vec3 DrivingCamera::viewOffset() const {
  switch (mode_) {
    case nearMode: return offset * 0.6f;
    case farMode: return offset * 1.5f;
    // The height follows the offset's length: (-8, 3, 0) gives about 12.8 units.
    case overheadMode: return Vec3(0, glm::length(offset) * 1.5f, -2.0f);
    case cinematicMode: return offset * 2.0f;
    default: return offset;
  }
}

void DrivingCamera::onLateFrame() {
  Object* t = target.get();
  if (!t) return;
  const Vec3 at = t->transform().position();
  transform().setPosition(at + viewOffset());
  transform().lookAt(at);
}

}  // namespace platform
