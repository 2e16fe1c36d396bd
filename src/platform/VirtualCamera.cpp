/*
 * Follows before aiming each late frame, so the look direction starts from the camera's new
 * position.
 */
#include "platform/VirtualCamera.h"

#include "platform/Object.h"

namespace platform {

void VirtualCamera::onLateFrame() {
  if (Object* f = Follow.get()) transform().setPosition(f->transform().position() + followOffset);
  if (Object* l = LookAt.get()) transform().lookAt(l->transform().position());
}

}  // namespace platform
