// The easing of a tween: a named ease, or a curve of keys drawn through straight segments.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"  // completes Object, which the field codecs need
#include "platform/core/StructBuilder.h"

namespace platform {

/// Maps a tween's linear progress (0 to 1) to the eased progress it applies. Plain value.
struct TweenCurve {
  enum class Ease : int { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

  /// Used while `keys` is empty.
  Ease ease = Ease::Linear;
  /// Keys (time, value) in rising time order; between keys the value runs straight, before the
  /// first and after the last it holds. When not empty they replace `ease`.
  std::vector<Vec2> keys;

  /// The eased value at progress `t` (clamped to 0..1 first).
  float evaluate(float t) const;

  static void reflect(StructBuilder<TweenCurve>& s) { s.field("ease", &TweenCurve::ease).field("keys", &TweenCurve::keys); }
};

}  // namespace platform
