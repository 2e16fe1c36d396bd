// A checkpoint zone of a level: when the player's vehicle passes it, it records itself as the place a
// revive puts the vehicle back, shows the checkpoint notice and switches itself off for the scene.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace play {

class UIController;

/// On a trigger object of the level; the object's name identifies it for the revive, so a level's
/// checkpoints need distinct names. The record it writes lives in GameManagerScript's statics.
class checkpoint : public platform::Component {
public:
  /// When the scene starts it: finds the in-level screens.
  void onStart() override;
  /// A collider entered the zone: only an object tagged "Player" counts. Records this object's
  /// world position and name, shows the checkpoint notice and deactivates this object.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<checkpoint>& t);

private:
  /// The in-level screens, found by type when the scene starts the component.
  platform::Ref<UIController> uicon;
};

}  // namespace play
