// The motorbike package's camera: a chase rig that trails its target side-on and tells the bike's
// controller it is the one being watched (the game points it at the bike it hands control to).
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/vehicles/MotorbikeController.h"

namespace platform {

class MotorbikeCamera : public Component {
public:
  /// The motorbike the camera watches; none: the camera stays where it is.
  Ref<Object> target;
  /// The controller of the bike being driven (set with the target on a hand-over).
  Ref<MotorbikeController> controller;
  /// Offset from the target, world axes.
  Vec3 offset{-7, 2.5f, 0};
  /// The point faced, from the target, world axes (0: the target itself; ahead of it shows the road).
  Vec3 lookOffset{0, 0, 0};
  /// How quickly the camera closes on its place, per second (0: it jumps there each frame).
  float smoothing = 0.0f;

  /// After the frame's moves: towards the target + offset, facing the target + lookOffset.
  void onLateFrame() override;

  static void reflect(TypeBuilder<MotorbikeCamera>& t) {
    t.field("target", &MotorbikeCamera::target)
        .field("controller", &MotorbikeCamera::controller)
        .field("offset", &MotorbikeCamera::offset)
        .field("lookOffset", &MotorbikeCamera::lookOffset)
        .field("smoothing", &MotorbikeCamera::smoothing);
  }
};

}  // namespace platform
