/*
 * Each late frame, places the camera at a world-axis offset from its target and faces it.
 */
#include "platform/DrivingCamera.h"

#include "platform/Object.h"

namespace platform {

void DrivingCamera::onLateFrame() {
  Object* t = target.get();
  if (!t) return;
  const Vec3 at = t->transform().position();
  transform().setPosition(at + (mode_ == cinematicMode ? offset * 2.0f : offset));
  transform().lookAt(at);
}

}  // namespace platform
