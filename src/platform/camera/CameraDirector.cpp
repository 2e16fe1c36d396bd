#include "platform/camera/CameraDirector.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"

namespace platform {

void CameraDirector::onLateFrame() {
  VirtualCamera* best = nullptr;
  engine().findAllByType(cameras_);
  for (VirtualCamera* c : cameras_)
    if (c->enabled() && (!best || c->priority > best->priority)) best = c;
  live_ = best;
  if (!best) return;
  // Cameras move in their own late frame, which may come after this one; the pose is at most a
  // frame old, as with any follower.
  transform().setPosition(best->transform().position());
  transform().setRotation(best->transform().rotation());
}

}  // namespace platform
