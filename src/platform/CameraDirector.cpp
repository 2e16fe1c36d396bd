#include "platform/CameraDirector.h"

#include "platform/Engine.h"
#include "platform/VirtualCamera.h"

namespace platform {

void CameraDirector::onLateFrame() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : engine().findAllByType<VirtualCamera>())
    if (c->enabled() && (!best || c->priority > best->priority)) best = c;
  live_ = best;
  if (!best) return;
  // Cameras move in their own late frame, which may come after this one; the pose is at most a
  // frame old, as with any follower.
  transform().setPosition(best->transform().position());
  transform().setRotation(best->transform().rotation());
}

}  // namespace platform
