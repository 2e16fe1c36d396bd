// Flies its object straight at one of a list of targets at a set speed: the helicopter of the air
// missions, which the helicopter landing switches on, redirects and speeds up.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace props {

/// On the flying object; the targets are scene objects it does not own.
class transmove : public platform::Component {
public:
  /// Translation setting; no operation reads it. Editor-set.
  int translatex = 0;
  /// Translation setting; no operation reads it. Editor-set.
  float translateY = 0.0f;
  /// Translation setting; no operation reads it. Editor-set.
  float translateZ = 0.0f;
  /// Flight speed, units per second of scaled game time. Editor-set; the landing sets 50.
  float speed = 0.1f;
  /// Way targets. Editor-set.
  std::vector<platform::Ref<platform::Object>> Target;
  /// Index of the target being flown to. Editor-set; the landing reads it and sets it to 1.
  int currentTarget = 0;

  /// Each physics step while enabled: faces the current target (world up), then moves along its
  /// own forward axis by `speed` x the step length. It does not stop at the target: it passes it
  /// and turns back on the next step. With `currentTarget` out of range or its target gone, the
  /// step does nothing.
  void onPhysicsStep() override;

  static void reflect(platform::TypeBuilder<transmove>& t);
};

}  // namespace props
