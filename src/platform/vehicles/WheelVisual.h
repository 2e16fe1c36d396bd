// The visible tyre of a ray-cast wheel: a child of the WheelCollider's object that sits where the
// suspension holds the wheel this frame and turns with the wheel's rolling and steering.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class WheelVisual : public Component {
public:
  /// The tyre's rest rotation in the wheel's axes (a cylinder on its side: 0, 0, 90).
  Vec3 baseRotation{0, 0, 90};

  /// After the frame's physics: to the wheel's center, rolled by the wheel's turn rate.
  void onLateFrame() override;

  static void reflect(TypeBuilder<WheelVisual>& t) { t.field("baseRotation", &WheelVisual::baseRotation); }

private:
  float rolled_ = 0.0f;  // degrees about the axle
  // baseRotation as a quaternion, made again when the field changes (four wheels, every frame).
  Vec3 baseMadeFrom_{0, 0, 0};
  Quat base_ = quatFromEuler(baseMadeFrom_);
};

}  // namespace platform
