// The car package's AI driver for enemies: it steers its car towards a target (the player) and
// drives at it, backing up when the target is behind. It writes the inputs of the CarController
// on its own object each physics step.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class CarAI : public Component {
public:
  /// What the car chases; none: the car coasts to a stop. When empty at start, the object tagged
  /// "Player" is taken.
  Ref<Object> target;
  /// Throttle while chasing, 0 to 1.
  float aggression = 1.0f;
  /// Within this distance the car brakes instead of pushing on.
  float stopDistance = 0.0f;

  void onStart() override;
  /// Each physics step (while enabled): inputs for the car controller.
  void onPhysicsStep() override;
  /// Disabling leaves the car without inputs.
  void onDisable() override;

  static void reflect(TypeBuilder<CarAI>& t) {
    t.field("target", &CarAI::target).field("aggression", &CarAI::aggression).field("stopDistance", &CarAI::stopDistance);
  }
};

}  // namespace platform
