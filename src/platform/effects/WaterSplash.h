// A splash where something falls into water: when a body enters this trigger (the water), the splash
// emitter moves to where the body crosses the surface and bursts, bigger the faster the body falls.
// The emitter's own height is the surface: the level designer puts it there.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class ParticleEmitter;

class WaterSplash : public Component {
public:
  /// The splash emitter (a burst effect that does not play on enable), at the water's surface.
  Ref<ParticleEmitter> emitter;
  /// Drops of a body entering at rest; every unit per second of its speed adds `dropsPerSpeed`.
  int drops = 20;
  float dropsPerSpeed = 4.0f;
  /// At most this many drops in one splash.
  int maxDrops = 120;

  void onTriggerEnter(Object& other) override;

  static void reflect(TypeBuilder<WaterSplash>& t);
};

}  // namespace platform
