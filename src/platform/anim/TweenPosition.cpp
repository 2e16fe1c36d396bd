/*
 * Writes the point at `t` on a straight line between two positions.
 */
#include "platform/anim/TweenPosition.h"

#include "platform/core/Object.h"

namespace platform {

void TweenPosition::apply(float t) {
  // Not clamped: from 0 to 10, 0.25 gives 2.5 and 1.2 gives 12.
  const Vec3 p = from + (to - from) * t;
  if (worldSpace) transform().setPosition(p);
  else transform().setLocalPosition(p);
}

void TweenPosition::reflect(TypeBuilder<TweenPosition>& t) {
  reflectTween(t);
  t.field("from", &TweenPosition::from).field("to", &TweenPosition::to).field("worldSpace", &TweenPosition::worldSpace);
}

}  // namespace platform
