/*
 * Maps progress to an eased value, through the keys if there are any and otherwise by the named
 * ease.
 */
#include "platform/anim/TweenCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

float TweenCurve::evaluate(float t) const {
  // NaN is tested first because clamping would let it through.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  if (!keys.empty()) {
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
      const Vec2& a = keys[i - 1];
      const Vec2& b = keys[i];
      // Between keys (0, 0) and (0.5, 1), t = 0.25 gives 0.5.
      if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
  }
  switch (ease) {
    case Ease::EaseIn: return t * t;
    case Ease::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::EaseInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::Linear: break;
  }
  return t;
}

}  // namespace platform
