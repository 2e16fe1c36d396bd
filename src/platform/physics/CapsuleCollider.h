// A capsule-shaped collider: `height` is the full length end to end along axis `direction`
// (0 = X, 1 = Y, 2 = Z); a height below twice the radius makes a sphere.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
  /// Radius and full end-to-end length before scale, units.
  float radius = 0.5f;
  float height = 2.0f;
  /// Axis of the capsule: 0 X, 1 Y, 2 Z; other values count as Y.
  int direction = 1;

  ColliderShape makeShape(const Vec3& scale) const override;
  void shapeKey(std::vector<float>& out) const override {
    out.insert(out.end(), {radius, height, static_cast<float>(direction)});
  }

  static void reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectBase(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace platform
