// The control glue on a level's vehicle. For now it carries only the vehicle's crash flag, which
// the level controller watches each physics step; the lean torque, the rider's lean animation and
// the crash tests on contacts and "Explosive" triggers are still to come.
#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace vehicles {

/// At most one per vehicle object; owned by that object.
class CarRotate : public platform::Component {
public:
  /// Kind of vehicle; only a bicycle leans.
  enum class Type { car = 0, bicycle = 1 };

  /// Crash flag: set when the vehicle crashes; read and cleared by the level controller.
  bool crashed = false;

  static void reflect(platform::TypeBuilder<CarRotate>& t);
};

}  // namespace vehicles
