// The car follow camera: it keeps a fixed offset from its target and faces a point a little ahead of
// it, so the driver sees the road coming.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class FollowCamera : public Component {
public:
  /// The object followed; none: the camera stays where it is.
  Ref<Object> target;
  /// Offset from the target, world axes.
  Vec3 offset{-8, 3, 0};
  /// The point faced, from the target, world axes (0: the target itself).
  Vec3 lookOffset{0, 0, 0};

  /// After the frame's moves: to the target + offset, facing the target + lookOffset.
  void onLateFrame() override;

  static void reflect(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target).field("offset", &FollowCamera::offset).field("lookOffset", &FollowCamera::lookOffset);
  }
};

}  // namespace platform
