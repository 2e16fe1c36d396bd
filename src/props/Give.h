// A trigger prop that fires the calls the level designer bound to it each time the player's vehicle
// drives in (a pickup, a mission step, a door).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace props {

/// On an object with a trigger collider. The bound calls name scene objects it does not own.
class Give : public platform::Component {
public:
  /// The event type: bound calls without arguments, invoked in the order bound.
  using tg = platform::Event;

  /// Called on every entry of the player's vehicle. Editor-bound.
  tg OnTrg;

  /// A collider tagged "Player" enters: logs "Player" and invokes `OnTrg`, again on every entry.
  /// Other tags: nothing.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<Give>& t);
};

}  // namespace props
