// What a contact between two bodies tells the components of each.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"

namespace platform {

class Object;

/// One point where two colliders touch.
struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
};

/// A contact, as seen from one side: the other object, the points, and the velocity of the other
/// body relative to this one.
struct Collision {
  /// The object of the other collider.
  Ref<Object> other;
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0, 0, 0};
  /// The object of the other side's Rigidbody (the same as `other` when the collider sits on the
  /// body's own object); null for static scenery and for injected contacts that leave it out.
  Ref<Object> otherBody{};
};

/// The three moments of a trigger overlap.
enum class TriggerPhase { Enter, Stay, Exit };

}  // namespace platform
