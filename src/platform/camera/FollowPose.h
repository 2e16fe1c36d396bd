// Keeps an object on another one: at its position plus an offset, and, when asked, turned with it.
// Levels use it for what must ride along with whichever vehicle the player drives (the flip
// points around the vehicle, the radar camera above it) without being its child.
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class FollowPose : public Component {
public:
  /// The object followed; none: the active object tagged `targetTag`, looked up on each step.
  Ref<Object> target;
  /// Tag of the object to follow when `target` is none ("Player": the vehicle being driven).
  std::string targetTag = "Player";
  /// Where this object sits from the target: in the target's own axes when `copyRotation` is on,
  /// in world axes otherwise.
  Vec3 offset{0, 0, 0};
  /// Turn with the target; off: keep this object's own rotation.
  bool copyRotation = true;

  /// The object followed now: `target`, else the one last found by `targetTag` (none before the
  /// first follow, or when nothing carries the tag).
  Object* following() const { return target ? target.get() : found_.get(); }

  /// Before each physics step, so triggers carried along see the pose the body starts the step at.
  void onPhysicsStep() override;
  /// After the frame's moves, so what is drawn sits on the target's drawn pose.
  void onLateFrame() override;

  static void reflect(TypeBuilder<FollowPose>& t) {
    t.field("target", &FollowPose::target)
        .field("targetTag", &FollowPose::targetTag)
        .field("offset", &FollowPose::offset)
        .field("copyRotation", &FollowPose::copyRotation);
  }

private:
  void follow();
  Ref<Object> found_;  // the object last found by `targetTag`
};

}  // namespace platform
