// The motorbike package's controller: the control inputs its rider physics reads each physics step.
// The game writes them from the on-screen controls; the riding itself belongs to the package.
#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace platform {

class MotorbikeController : public Component {
public:
  /// Throttle forward, 0 to 1.
  float accelForward = 0.0f;
  /// Throttle in reverse, 0 to 1.
  float accelReverse = 0.0f;
  /// Steering, -1 (left) to 1 (right).
  float steer = 0.0f;
  /// The hand brake is held.
  bool brake = false;
  /// The gear-shift control is held.
  bool shift = false;

  static void reflect(TypeBuilder<MotorbikeController>& t) {
    t.field("accelForward", &MotorbikeController::accelForward)
        .field("accelReverse", &MotorbikeController::accelReverse)
        .field("steer", &MotorbikeController::steer)
        .field("brake", &MotorbikeController::brake)
        .field("shift", &MotorbikeController::shift);
  }
};

}  // namespace platform
