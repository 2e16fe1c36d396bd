// A virtual camera of the camera rig: it follows one object and looks at another. The director
// hands the main view to the live virtual camera with the highest priority.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class VirtualCamera : public Component {
public:
  /// The object the camera turns to face; none: the rotation is left alone.
  Ref<Object> LookAt;
  /// The object the camera keeps its offset from; none: the camera stays where it is.
  Ref<Object> Follow;
  /// Among live virtual cameras the director shows the highest priority (the first made on a tie).
  int priority = 10;
  /// Where the camera sits relative to `Follow`, world axes.
  Vec3 followOffset{-10, 2, 0};

  /// After the frame's moves: to `Follow` + `followOffset`, then facing `LookAt`.
  void onLateFrame() override;

  static void reflect(TypeBuilder<VirtualCamera>& t) {
    t.field("LookAt", &VirtualCamera::LookAt)
        .field("Follow", &VirtualCamera::Follow)
        .field("priority", &VirtualCamera::priority)
        .field("followOffset", &VirtualCamera::followOffset);
  }
};

}  // namespace platform
