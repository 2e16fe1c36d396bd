// A hinge between two bodies: a trailer on its truck's hitch, a door on its frame. The bodies keep the
// anchor point in common and turn against each other only about the axis.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

/// Joins the nearest Rigidbody of its object (or an ancestor) to `connectedBody`. The physics world
/// builds the joint once both bodies are in it and drops it while either is out (disabled, inactive
/// or gone); it comes back with them, holding the bodies as they stood when it was first built.
class HingeJoint : public Component {
public:
  /// The other body; none: the joint holds nothing.
  Ref<Rigidbody> connectedBody;
  /// The hinge point, in this object's own space.
  Vec3 anchor{0, 0, 0};
  /// The hinge axis, in this object's own axes.
  Vec3 axis{1, 0, 0};
  /// Whether the two joined bodies still collide with each other.
  bool enableCollision = false;

  /// True while the physics world holds the joint between the two bodies.
  bool connected() const;

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder<HingeJoint>& t);

private:
  friend class PhysicsWorld;
  void* physicsJoint_ = nullptr;  // the world's record of this joint while registered
};

}  // namespace platform
