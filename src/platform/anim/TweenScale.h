// A scale tween of the UI tween package: scales its object from `from` to `to` (local scale).
#pragma once

#include "platform/anim/Tween.h"
#include "platform/base/Math.h"

namespace platform {

class TweenScale : public Tween {
public:
  /// The start and end values (local scales).
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};

  /// Registers the shared tween fields and these.
  static void reflect(TypeBuilder<TweenScale>& t);

protected:
  void apply(float t) override;
};

}  // namespace platform
