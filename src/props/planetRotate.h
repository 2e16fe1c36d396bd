// Spins its object at a constant rate about its own axes (planets, fans, wheels of the scenery).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// On the spinning object; owns nothing.
class planetRotate : public platform::Component {
public:
  /// Rate factor about the object's own z axis (a whole number). Editor-set.
  int rotateFactorZ = 0;
  /// Rate factor about its own y axis. Editor-set.
  float rotateFactorY = 0.0f;
  /// Rate factor about its own x axis. Editor-set.
  float rotateFactorX = 0.0f;
  /// Common multiplier of the three factors. Editor-set.
  float speed = 0.1f;

  /// Each frame: turns about the object's own axes by factor x `speed` x the frame's scaled delta
  /// time, in degrees, per axis; a paused game does not spin.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<planetRotate>& t);
};

}  // namespace props
