/*
 * Blends each axis of the local scale linearly; a `t` above 1 overshoots `to` without clamping.
 */
#include "platform/anim/TweenScale.h"

#include "platform/core/Object.h"

namespace platform {

void TweenScale::apply(float t) { transform().setLocalScale(from + (to - from) * t); }

void TweenScale::reflect(TypeBuilder<TweenScale>& t) {
  reflectTween(t);
  t.field("from", &TweenScale::from).field("to", &TweenScale::to);
}

}  // namespace platform
