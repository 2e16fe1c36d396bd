// A position tween of the UI tween package: moves its object from `from` to `to`.
#pragma once

#include "platform/anim/Tween.h"
#include "platform/base/Math.h"

namespace platform {

class TweenPosition : public Tween {
public:
  /// The start and end values (positions).
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
  /// The values are world positions instead of positions local to the parent.
  bool worldSpace = false;

  /// Registers the shared tween fields and these.
  static void reflect(TypeBuilder<TweenPosition>& t);

protected:
  void apply(float t) override;
};

}  // namespace platform
