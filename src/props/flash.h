// A spawner prop: drops a copy of a template at its own place at a fixed real-time interval while
// the player's vehicle is near (sparks, falling rocks, flashes along the road).
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace play {
class GameManagerScript;
}  // namespace play

namespace props {

/// On the spawn point. The template and the level controller are scene objects it does not own;
/// each copy belongs to the scene.
class flash : public platform::Component {
public:
  /// What is spawned. Editor-set.
  platform::Ref<platform::Object> SpawnObject;
  /// Spawn interval in seconds of real time, so the spawner runs on while the game is paused.
  float spawntime = 2.0f;
  /// Spawning happens only while the player's vehicle is strictly closer than this, world units.
  float distancetospawn = 300.0f;

private:
  /// The level controller, looked up by type when the scene starts the component.
  platform::Ref<play::GameManagerScript> gm;

public:
  /// Whether the player's vehicle is near enough; recomputed each frame.
  bool startspawn = false;

  /// When the scene starts it: starts `Flash`, then looks up the level controller.
  void onStart() override;
  /// Each frame: `startspawn` = distance from the controller's `Vehicle` to this object <
  /// `distancetospawn`; false while there is no controller or no vehicle.
  void onFrame() override;

  /// Waits `spawntime` real seconds; if `startspawn` is set then, spawns a copy of `SpawnObject` at
  /// this object's position with no rotation; then starts the next run and ends. Ends with the
  /// object's deactivation, and the loop with it.
  platform::Sequence Flash();

  /// The level controller found at start (empty before that, or in a scene without one).
  play::GameManagerScript* controller() const;

  static void reflect(platform::TypeBuilder<flash>& t);
};

}  // namespace props
