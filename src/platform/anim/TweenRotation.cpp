/*
 * Blends each Euler angle separately, so 350 to 10 turns back through 180 instead of crossing 0.
 */
#include "platform/anim/TweenRotation.h"

#include "platform/core/Object.h"

namespace platform {

void TweenRotation::apply(float t) { transform().setLocalEulerAngles(from + (to - from) * t); }

void TweenRotation::reflect(TypeBuilder<TweenRotation>& t) {
  reflectTween(t);
  t.field("from", &TweenRotation::from).field("to", &TweenRotation::to);
}

}  // namespace platform
