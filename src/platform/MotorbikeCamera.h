// The motorbike package's camera. It only carries its target for now; the package's chase rig
// comes with the motorbike physics.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/TypeRegistry.h"

namespace platform {

class MotorbikeCamera : public Component {
public:
  /// The motorbike the camera watches.
  Ref<Object> target;

  static void reflect(TypeBuilder<MotorbikeCamera>& t) { t.field("target", &MotorbikeCamera::target); }
};

}  // namespace platform
