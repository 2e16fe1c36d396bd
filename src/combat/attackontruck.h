// A fire-raising launcher for combat levels: every four to six seconds of game time it swings its
// launcher to a random heading and sets a fire where the launcher's aim meets the terrain.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace combat {

/// One per launcher; owned by its host object. Both references are editor-set scene objects that
/// this component does not own and expects to be present; the fires it spawns belong to the scene.
class attackontruck : public platform::Component {
public:
  // Fields in the order the level designer sees them.

  /// The launcher: its local heading is swung, and the aim ray starts at its world position along
  /// its forward axis.
  platform::Ref<platform::Object> BigRigObject;
  /// The fire template, copied where the aim meets the terrain.
  platform::Ref<platform::Object> BonFire;

  /// When the scene starts it: starts the shooting loop `Attackontruck`, which then runs as long
  /// as this object stays active (deactivation ends it for good).
  void onStart() override;

  /// One shot: waits 4 to 6 s of scaled game time, sets the launcher's local heading to a whole
  /// number of degrees in [-60, 59], casts the aim ray and, on a collider tagged "Terrain", spawns
  /// a fire there turned from this object's up axis onto the surface normal; then starts the next
  /// run and ends.
  platform::Sequence Attackontruck();

  static void reflect(platform::TypeBuilder<attackontruck>& t);
};

}  // namespace combat
