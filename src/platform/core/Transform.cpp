/*
 * Converts an object's local position, rotation and scale to world values and back by recursing up
 * the parent chain. The world matrix and rotation are computed when first read and kept behind
 * separate stale flags. World setters derive a new local value from the parent's world values,
 * then call moved() so the kept values of the whole subtree are recomputed on their next read.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"

namespace platform {

// Recursing through moved() skips a child whose two flags are both set; a child with just one set
// is still walked.
void Transform::movedSubtree() {
  worldStale_ = rotationStale_ = true;
  for (Object* child : owner_.children()) child->transform().moved();
}

glm::mat4 Transform::localToWorld() const {
  if (worldStale_) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    const Object* parent = owner_.parent();
    // The parent's matrix is refreshed first, so a fresh matrix here implies fresh ones above it,
    // which the early exit in moved() relies on.
    world_ = parent ? parent->transform().localToWorld() * local : local;
    worldStale_ = false;
  }
  return world_;
}

Vec3 Transform::position() const {
  if (const Object* parent = owner_.parent()) return parent->transform().transformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(const Vec3& world) {
  if (const Object* parent = owner_.parent())
    localPosition_ = parent->transform().inverseTransformPoint(world);
  else
    localPosition_ = world;
  moved();
}

Quat Transform::rotation() const {
  if (rotationStale_) {
    const Object* parent = owner_.parent();
    worldRotation_ = parent ? parent->transform().rotation() * localRotation_ : localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}

void Transform::setRotation(const Quat& world) {
  if (const Object* parent = owner_.parent())
    localRotation_ = glm::normalize(glm::inverse(parent->transform().rotation()) * world);
  else
    localRotation_ = glm::normalize(world);
  moved();
}

Vec3 Transform::lossyScale() const {
  if (const Object* parent = owner_.parent()) return parent->transform().lossyScale() * localScale_;
  return localScale_;
}

void Transform::translate(const Vec3& delta, bool inWorldSpace) {
  // An own-axes delta is only rotated, never scaled, so its length counts in world units.
  setPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  setRotation(lookRotation(target - position(), worldUp));
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * glm::vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  // Undo each level's translation, rotation and scale in turn rather than inverting the whole
  // matrix: a panel closed to scale 0 makes that matrix singular, and its inverse is all NaN.
  const Object* parent = owner_.parent();
  const Vec3 inParent = parent ? parent->transform().inverseTransformPoint(world) : world;
  Vec3 local = glm::inverse(localRotation_) * (inParent - localPosition_);
  // With position (1,0,0), no rotation and scale (2,1,0), the parent-space point (5,3,7) gives
  // (4,3,7), then (2,3,0).
  for (int i = 0; i < 3; ++i) local[i] = localScale_[i] != 0.0f ? local[i] / localScale_[i] : 0.0f;
  return local;
}

}  // namespace platform
