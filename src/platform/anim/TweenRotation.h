// A rotation tween of the UI tween package: turns its object from the Euler angles `from` to `to`
// (degrees, local), running through the angles in between, so 0 to 270 turns three quarters.
#pragma once

#include "platform/anim/Tween.h"
#include "platform/base/Math.h"

namespace platform {

class TweenRotation : public Tween {
public:
  /// The start and end values (Euler angles in degrees).
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};

  /// Registers the shared tween fields and these.
  static void reflect(TypeBuilder<TweenRotation>& t);

protected:
  void apply(float t) override;
};

}  // namespace platform
