#include "platform/camera/VirtualCamera.h"

#include "platform/core/Object.h"

namespace platform {

void VirtualCamera::onLateFrame() {
  if (Object* f = Follow.get()) transform().setPosition(f->transform().position() + followOffset);
  if (Object* l = LookAt.get()) transform().lookAt(l->transform().position());
}

}  // namespace platform
