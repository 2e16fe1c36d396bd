// Holds an object (the radar camera) high above a vehicle and turns it with the vehicle's heading,
// keeping its own tilt, so the radar always looks straight down with the vehicle pointing up.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace props {

/// On the following object; the target is a scene object it does not own.
class followplane : public platform::Component {
public:
  /// The vehicle to hover over. Editor-set; the mission collisions point it at the next vehicle.
  platform::Ref<platform::Object> planeTarget;

  /// Each frame with a target: puts the object 1000 units straight above it, with the target's
  /// world y angle and its own x and z angles. Without a target nothing moves.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<followplane>& t);
};

}  // namespace props
