// A landing zone of the helicopter levels. The delivering helicopter flies into it on its first
// leg: it halts, the vehicles it carries are set down, and a second later it flies on to its next
// way point at full speed while the zone goes. A helicopter already on its second leg that reaches
// a zone leaves the scene there.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace play {
class GameManagerScript;
}

namespace vehicles {

/// On the zone's trigger object; owned by it. The helicopter is the parent of the collider tagged
/// "helicopter" that enters the zone (that collider's own object when it has no parent), and is
/// flown by its `props::transmove`.
class helcopterlanding : public platform::Component {
public:
  /// Speed of the leg after the drop, units per second.
  static constexpr float departureSpeed = 50.0f;
  /// Seconds of game time between the drop and the departure.
  static constexpr double departureDelay = 1.0;

  /// The level controller, found by type when the scene starts the component.
  platform::Ref<play::GameManagerScript> gm;
  /// The helicopter that entered the zone last.
  platform::Ref<platform::Object> g;

  /// When the scene starts it: finds the level controller.
  void onStart() override;
  /// A collider tagged "helicopter" entered. On its second leg (`currentTarget` 1) the helicopter
  /// and that collider's object are hidden. Otherwise the helicopter's mover stops, the level
  /// controller plays "stop" and releases the vehicles (`CarParentNull`), and `MoveHeli` follows
  /// after `departureDelay`.
  void onTriggerEnter(platform::Object& other) override;
  /// The departure: the mover runs again towards way point 1 at `departureSpeed`, and this zone is
  /// hidden.
  void MoveHeli();

  static void reflect(platform::TypeBuilder<helcopterlanding>& t);
};

}  // namespace vehicles
