// Position, rotation and scale of an object, local to its parent, with world-space views.
#pragma once

#include "platform/base/Math.h"

namespace platform {

class Object;

/// The transform of one object. Lives inside its Object. World values always reflect the parent
/// chain as it is now: the world matrix and rotation are kept once computed, and any change of a
/// local value (or of the parent) marks them, and those of every descendant, for recomputing.
class Transform {
public:
  explicit Transform(Object& owner) : owner_(owner) {}

  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    moved();
  }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    moved();
  }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) {
    localRotation_ = quatFromEuler(degrees);
    moved();
  }

  /// World position.
  Vec3 position() const;
  void setPosition(const Vec3& world);
  /// World rotation.
  Quat rotation() const;
  void setRotation(const Quat& world);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  /// World scale, ignoring any shear from rotated parents.
  Vec3 lossyScale() const;

  /// The object's own axes in world space.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  /// Moves by `delta` along the object's own axes (or the world's when `inWorldSpace`).
  void translate(const Vec3& delta, bool inWorldSpace = false);
  /// Turns by Euler angles in degrees about the object's own axes.
  void rotate(const Vec3& degrees);
  /// Turns the object so its forward axis points at `target`, its up as close to `worldUp` as allowed.
  void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

  /// Local-to-world matrix, and the conversions of points through it.
  glm::mat4 localToWorld() const;
  Vec3 transformPoint(const Vec3& local) const;
  /// The local point that maps to `world`; along an axis scaled to 0 (here or in a parent) every
  /// point maps to the same place, and that axis reads 0.
  Vec3 inverseTransformPoint(const Vec3& world) const;

private:
  friend class Object;  // a new parent moves the subtree
  /// Marks the kept world values of this transform and its descendants as stale. A transform whose
  /// values are kept has an ancestor chain whose values are kept too, so one already stale has
  /// stale descendants and the walk stops there.
  void moved() {
    if (worldStale_ && rotationStale_) return;
    movedSubtree();
  }
  void movedSubtree();

  Object& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable glm::mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool worldStale_ = true;
  mutable bool rotationStale_ = true;
};

}  // namespace platform
