// The bicycle package's input hub: the control values the bicycle physics reads each physics step.
// The game writes only the forward input; the package owns the rest.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class BicycleInputHub : public Component {
public:
  /// Forward input; above 0 the rider pedals.
  float forwardInput = 0.0f;
  /// Steering input.
  float steerInput = 0.0f;
  /// The rider's fore-and-aft lean.
  float verticalMassShift = 0.0f;
  /// The rider's sideways lean.
  float horizontalMassShift = 0.0f;
  /// Stability assistance is on.
  bool espMode = false;
  /// The rear brake is held.
  bool rearBrakeOn = false;
  /// A restart of the rider is asked for.
  bool restart = false;
  /// A full restart (rider and bicycle) is asked for.
  bool fullRestart = false;
  /// Pedalling backwards.
  bool reverse = false;
  /// Air resistance of rider and bicycle.
  float airResistance = 6.0f;

  static void reflect(TypeBuilder<BicycleInputHub>& t) {
    t.field("forwardInput", &BicycleInputHub::forwardInput)
        .field("steerInput", &BicycleInputHub::steerInput)
        .field("verticalMassShift", &BicycleInputHub::verticalMassShift)
        .field("horizontalMassShift", &BicycleInputHub::horizontalMassShift)
        .field("espMode", &BicycleInputHub::espMode)
        .field("rearBrakeOn", &BicycleInputHub::rearBrakeOn)
        .field("restart", &BicycleInputHub::restart)
        .field("fullRestart", &BicycleInputHub::fullRestart)
        .field("reverse", &BicycleInputHub::reverse)
        .field("airResistance", &BicycleInputHub::airResistance);
  }
};

}  // namespace platform
