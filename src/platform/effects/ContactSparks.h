// Sparks where a body hits something hard: on a contact that closes at `minSpeed` or more, the spark
// emitter jumps to the contact point, turns its up away from what was hit and bursts, more sparks
// the harder the hit. Sits on the body's object, where its contacts arrive.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class ParticleEmitter;

class ContactSparks : public Component {
public:
  /// The spark emitter (a burst effect that does not play on enable).
  Ref<ParticleEmitter> emitter;
  /// Closing speed along the contact's normal from which a hit throws sparks, units per second.
  float minSpeed = 6.0f;
  /// Sparks of a hit at `minSpeed`; a hit twice as hard throws twice as many (up to four times).
  int sparks = 16;
  /// Seconds of game time after a burst before the next (a crash is several contacts at once).
  float cooldown = 0.2f;

  void onContact(const Collision& collision) override;

  static void reflect(TypeBuilder<ContactSparks>& t);

private:
  double last_ = -1e9;
};

}  // namespace platform
