// Helpers the vehicle packages share: the wheels under a vehicle, which of them is in front, and
// whether any touches the ground.
#pragma once

#include <vector>

namespace platform {

class Object;
class WheelCollider;

struct VehicleWheels {
  /// Every enabled WheelCollider on `vehicle` and its descendants, in hierarchy order.
  static std::vector<WheelCollider*> under(const Object& vehicle);
  /// The wheel furthest forward and the one furthest back along the vehicle's forward axis (the
  /// same wheel for a single one; null for none).
  static void frontAndRear(const Object& vehicle, WheelCollider*& front, WheelCollider*& rear);
  /// True when any of `wheels` was grounded at the last physics step.
  static bool anyGrounded(const std::vector<WheelCollider*>& wheels);
};

}  // namespace platform
