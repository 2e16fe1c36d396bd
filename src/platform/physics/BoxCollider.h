// A box-shaped collider: `size` is the full extent along the object's own axes.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
  /// Full size of the box along X, Y and Z (before scale).
  Vec3 size{1, 1, 1};

  ColliderShape makeShape(const Vec3& scale) const override;
  void shapeKey(std::vector<float>& out) const override { out.insert(out.end(), {size.x, size.y, size.z}); }

  static void reflect(TypeBuilder<BoxCollider>& t) {
    reflectBase(t);
    t.field("size", &BoxCollider::size);
  }
};

}  // namespace platform
