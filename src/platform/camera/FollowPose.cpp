#include "platform/camera/FollowPose.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

void FollowPose::onPhysicsStep() { follow(); }

void FollowPose::onLateFrame() { follow(); }

void FollowPose::follow() {
  Object* t = target.get();
  if (!t && !targetTag.empty()) {
    // The driven vehicle changes only when it is switched off, so the last one found serves until then.
    Object* last = found_.get();
    if (!last || !last->activeInHierarchy() || last->tag() != targetTag) found_ = last = engine().findByTag(targetTag);
    t = last;
  }
  if (!t || t == &object()) return;
  const Transform& from = t->transform();
  if (copyRotation) {
    transform().setRotation(from.rotation());
    transform().setPosition(from.position() + from.rotation() * offset);
  } else {
    transform().setPosition(from.position() + offset);
  }
}

}  // namespace platform
