/*
 * Each late frame estimates the followed object's level velocity from its last position, eases a
 * capped lead towards it, and adds that lead to both position and aim point.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

void VirtualCamera::onLateFrame() {
  Object* f = Follow.get();
  if (f && lookAhead > 0) {
    const Vec3 here = f->transform().position();
    const float dt = static_cast<float>(engine().time().deltaTime());
    // A new target, or one that jumped (a reset, a revive), starts the lead afresh from where it is.
    const Vec3 moved = here - last_;
    if (f != tracked_ || glm::length(moved) > std::max(10.0f, maxLookAhead)) {
      lead_ = Vec3(0);
    } else if (dt > 0) {
      Vec3 level = moved / dt;
      level.y = 0;
      Vec3 wanted = level * lookAhead;
      const float reach = std::max(0.0f, maxLookAhead);
      if (glm::length(wanted) > reach) wanted = glm::normalize(wanted) * reach;
      // At 20 units/s with lookAhead 0.5, wanted is 10, cut to 8; response 2 over 0.02 s closes
      // 4%, or 0.32 from rest. The clamp stops long frames overshooting.
      lead_ += (wanted - lead_) * std::clamp(lookAheadResponse * dt, 0.0f, 1.0f);
    }
    // Kept only for comparison with the next frame's target; it is never dereferenced.
    tracked_ = f;
    last_ = here;
  } else {
    lead_ = Vec3(0);
    tracked_ = nullptr;
  }
  if (f) transform().setPosition(f->transform().position() + followOffset + lead_);
  if (Object* l = LookAt.get()) transform().lookAt(l->transform().position() + lookOffset + lead_);
}

}  // namespace platform
