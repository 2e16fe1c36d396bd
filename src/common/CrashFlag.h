// The crash flag of a vehicle: the vehicle's control glue raises it when the vehicle crashes, and the
// level controller reads and lowers it each physics step. It sits below both, so that the level and
// the vehicles' glue need not include each other.
#pragma once

#include "platform/core/Component.h"

namespace common {

/// Base of the control glue that carries a vehicle's crash flag.
class CrashFlag : public platform::Component {
public:
  /// Set when the vehicle crashes; read and cleared by the level controller.
  bool crashed = false;
};

}  // namespace common
