// The base of the shapes that bodies collide with: a trigger flag, a center offset, and the Bullet
// shape each kind builds. A collider belongs to the nearest Rigidbody on its object or an ancestor;
// without one it is static scenery (or a static trigger zone).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class btCollisionShape;
class btTriangleMesh;

namespace platform {

class PhysicsWorld;

/// A Bullet shape and the mesh it may point into (both owned together).
struct ColliderShape {
  /// The triangles of a mesh shape (null for the others) and the shape (null: nothing to collide with).
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape();
  ColliderShape(ColliderShape&&) noexcept;
  ColliderShape& operator=(ColliderShape&&) noexcept;
  ~ColliderShape();
};

class Collider : public Component {
public:
  /// A trigger reports overlaps (enter, stay, exit) and never pushes anything.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's own axes.
  Vec3 center{0, 0, 0};

  /// The Bullet shape for the current fields at world scale `scale` (the product of the local
  /// scales up the hierarchy), centered on its own origin (the world adds `center`).
  virtual ColliderShape makeShape(const Vec3& scale) const = 0;
  /// The numbers the shape is made from; the world rebuilds the shape when they change.
  virtual void shapeKey(std::vector<float>& out) const = 0;
  /// Whether `key` is what shapeKey would append to an empty list now; `scratch` is room to build it.
  /// A shape with a long key (a terrain's heights) compares in place instead.
  virtual bool shapeKeyIs(const std::vector<float>& key, std::vector<float>& scratch) const {
    scratch.clear();
    shapeKey(scratch);
    return scratch == key;
  }
  /// Whether the shape may move with a dynamic body (triangle meshes may not).
  virtual bool movable() const { return true; }

  /// Joins the physics world (made on first use).
  void onEnable() override;
  /// Leaves it; overlaps with this collider end without exit events.
  void onDisable() override;

  /// Registers the base fields of a collider type.
  template <class T>
  static void reflectBase(TypeBuilder<T>& t) {
    t.field("isTrigger", &T::isTrigger).field("center", &T::center);
  }

private:
  friend class PhysicsWorld;
  void* physicsEntry_ = nullptr;  // the world's record of this collider while registered
};

}  // namespace platform
