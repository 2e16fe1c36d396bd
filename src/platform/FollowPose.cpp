/*
 * Moves this object to its target's position plus an offset, in both physics steps and late
 * frames.
 */
#include "platform/FollowPose.h"

#include "platform/Engine.h"
#include "platform/Object.h"

namespace platform {

void FollowPose::onPhysicsStep() { follow(); }

void FollowPose::onLateFrame() { follow(); }

void FollowPose::follow() {
  Object* t = target.get();
  // The found object is not stored, so the lookup repeats while `target` is null.
  if (!t && !targetTag.empty()) t = engine().findByTag(targetTag);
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
