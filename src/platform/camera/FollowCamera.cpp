/*
 * Places the camera from its target each late frame, moving before turning because the aim depends
 * on position.
 */
#include "platform/camera/FollowCamera.h"

#include "platform/core/Object.h"

namespace platform {

void FollowCamera::onLateFrame() {
  Object* t = target.get();
  if (!t) return;
  const Vec3 at = t->transform().position();
  transform().setPosition(at + offset);
  transform().lookAt(at + lookOffset);
}

}  // namespace platform
