/*
 * Copies the target's position and heading onto its own object each frame, without smoothing.
 */
#include "props/followplane.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace props {

namespace {

/// How high above its target the follower hovers, world units.
constexpr float hoverHeight = 1000.0f;

}  // namespace

void followplane::onFrame() {
  const platform::Object* target = planeTarget.get();
  if (!target) return;
  const platform::Transform& t = target->transform();
  // The offset runs along world y, so a rolling vehicle does not swing the follower sideways: a
  // target at (5, 2, 7) puts it at (5, 1002, 7).
  transform().setPosition(t.position() + platform::Vec3(0, hoverHeight, 0));
  const platform::Vec3 own = transform().eulerAngles();
  transform().setEulerAngles(platform::Vec3(own.x, t.eulerAngles().y, own.z));
}

void followplane::reflect(platform::TypeBuilder<followplane>& t) { t.field("planeTarget", &followplane::planeTarget); }

}  // namespace props
