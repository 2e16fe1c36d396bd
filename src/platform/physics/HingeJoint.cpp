/*
 * Enabling lists the hinge with the physics world, whose next steps build the Bullet constraint
 * once both bodies are in.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// False right after enabling: the record exists, its constraint not yet.
bool HingeJoint::connected() const { return physicsJoint_ && PhysicsWorld::jointBuilt(*this); }

void HingeJoint::onEnable() { engine().service<PhysicsWorld>().addJoint(*this); }

// Discards the stored hinge frames too, so enabling again takes them from the bodies' poses at
// that time.
void HingeJoint::onDisable() { engine().service<PhysicsWorld>().removeJoint(*this); }

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
  t.field("connectedBody", &HingeJoint::connectedBody)
      .field("anchor", &HingeJoint::anchor)
      .field("axis", &HingeJoint::axis)
      .field("enableCollision", &HingeJoint::enableCollision);
}

}  // namespace platform
