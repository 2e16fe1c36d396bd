// A virtual camera of the camera rig: it follows one object and looks at another, leading the followed
// object along its direction of travel so that what comes is in view. The director hands the main
// view to the live virtual camera with the highest priority.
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
  /// Where the camera aims relative to `LookAt`, world axes (above a car, so its view takes in the
  /// land ahead and the sky rather than the ground under it).
  Vec3 lookOffset{0, 0, 0};
  /// Seconds of `Follow`'s level travel the view leads by (0: none): the camera and the point it
  /// looks at move that far ahead along the way `Follow` goes, at most `maxLookAhead` units, easing
  /// towards a change of speed at `lookAheadResponse` per second.
  float lookAhead = 0.0f;
  float maxLookAhead = 8.0f;
  float lookAheadResponse = 2.0f;

  /// How far the view leads now, world axes.
  const Vec3& lead() const { return lead_; }

  /// After the frame's moves: to `Follow` + `followOffset` + the lead, then facing `LookAt` +
  /// `lookOffset` + the lead.
  void onLateFrame() override;

  static void reflect(TypeBuilder<VirtualCamera>& t) {
    t.field("LookAt", &VirtualCamera::LookAt)
        .field("Follow", &VirtualCamera::Follow)
        .field("priority", &VirtualCamera::priority)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("lookOffset", &VirtualCamera::lookOffset)
        .field("lookAhead", &VirtualCamera::lookAhead)
        .field("maxLookAhead", &VirtualCamera::maxLookAhead)
        .field("lookAheadResponse", &VirtualCamera::lookAheadResponse);
  }

private:
  Vec3 lead_{0, 0, 0};
  Vec3 last_{0, 0, 0};
  const Object* tracked_ = nullptr;
};

}  // namespace platform
