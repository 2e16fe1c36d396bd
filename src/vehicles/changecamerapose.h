// A camera-pose zone: when the player's vehicle drives into it, the level controller's animator
// plays the state that selects this zone's camera pose.
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Animator;
}

namespace vehicles {

/// On a trigger zone of a level; owned by it. The animator it drives belongs to the level controller's
/// object.
class changecamerapose : public platform::Component {
public:
  /// Name of the animator state to play when the player's vehicle enters the zone.
  std::string animplay;

  /// When the scene starts it: takes the animator of the level controller's object (empty if the
  /// scene has no controller or the controller's object has no animator).
  void onStart() override;
  /// An object tagged "Player" entered: logs "collided", then plays `animplay` on that animator.
  /// Any other object changes nothing and logs nothing.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<changecamerapose>& t);

private:
  /// The animator on the level controller's object; its states select the camera pose.
  platform::Ref<platform::Animator> gm;
};

}  // namespace vehicles
