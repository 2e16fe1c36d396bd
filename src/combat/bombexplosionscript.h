// A timed bomb for combat and mission levels: a set time after the scene starts, the bomb object
// is hidden and its explosion effect is shown.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace combat {

/// One per bomb; owned by its host object. `Target` and `ExpParticle` are editor-set scene objects
/// it does not own; the level keeps the effect inactive until the bomb goes off.
class bombexplosionscript : public platform::Component {
public:
  // Fields in the order the level designer sees them.

  /// The bomb object, deactivated when it goes off.
  platform::Ref<platform::Object> Target;
  /// The explosion effect object, activated when it goes off.
  platform::Ref<platform::Object> ExpParticle;
  /// Seconds of scaled game time from the scene's start to the explosion; 0 or less goes off on
  /// the next frame.
  float TimeToInstantiateParticle = 0.0f;

  /// When the scene starts it: arms the bomb by starting `TargetCollision`.
  void onStart() override;

  /// Waits `TimeToInstantiateParticle` scaled seconds, then deactivates `Target` and activates
  /// `ExpParticle`. Runs once; nothing re-arms it.
  platform::Sequence TargetCollision();

  static void reflect(platform::TypeBuilder<bombexplosionscript>& t);
};

}  // namespace combat
