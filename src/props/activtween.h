// Starts a world object's position tween when the player's vehicle drives into the object's
// trigger (a ramp that rises, a barrier that slides away).
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
class TweenPosition;
}  // namespace platform

namespace props {

/// On an object with a trigger collider. `tp` is a scene tween it does not own.
class activtween : public platform::Component {
public:
  /// The tween to start; the scene keeps it disabled until the trigger fires. Editor-set.
  platform::Ref<platform::TweenPosition> tp;

  /// A collider whose object is tagged "Player" enters: enables `tp`, which the tween package then
  /// runs; an already enabled tween is left as it is. Other tags, or no tween: nothing.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<activtween>& t);
};

}  // namespace props
