// A sphere-shaped collider; a non-uniform scale uses its largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
  /// Radius before scale, units.
  float radius = 0.5f;

  ColliderShape makeShape(const Vec3& scale) const override;
  void shapeKey(std::vector<float>& out) const override { out.push_back(radius); }

  static void reflect(TypeBuilder<SphereCollider>& t) {
    reflectBase(t);
    t.field("radius", &SphereCollider::radius);
  }
};

}  // namespace platform
