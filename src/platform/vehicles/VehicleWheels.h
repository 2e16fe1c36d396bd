// What the vehicle packages share about their wheels: the wheels under a vehicle, which of them is
// in front, whether they touch the ground, and letting go of them when a controller stops.
#pragma once

#include <vector>

#include "platform/base/Handle.h"

namespace platform {

class Object;
class WheelCollider;

struct VehicleWheels {
  /// Every enabled WheelCollider on `vehicle` and its descendants, in hierarchy order.
  static std::vector<WheelCollider*> under(const Object& vehicle);
  /// The same into `out` (cleared first), for a controller that looks every step and keeps the vector.
  static void under(const Object& vehicle, std::vector<WheelCollider*>& out);
  /// The wheel furthest forward and the one furthest back along the vehicle's forward axis (the
  /// same wheel for a single one; null for none).
  static void frontAndRear(const Object& vehicle, WheelCollider*& front, WheelCollider*& rear);
  /// True when any of `wheels` was grounded at the last physics step.
  static bool anyGrounded(const std::vector<WheelCollider*>& wheels);
  /// Fills whichever of a two-wheeler's `front` and `rear` the scene left unset with the wheel
  /// furthest forward or back under `vehicle`.
  static void resolvePair(const Object& vehicle, Ref<WheelCollider>& front, Ref<WheelCollider>& rear);
  /// True when either wheel of a pair (where set) was grounded at the last physics step.
  static bool pairGrounded(const Ref<WheelCollider>& front, const Ref<WheelCollider>& rear);
  /// Takes every torque and the steering off the wheels under `vehicle`, so a controller that stops
  /// (disabled, or its vehicle handed over) leaves nothing driving or braking them.
  static void release(const Object& vehicle);
};

}  // namespace platform
