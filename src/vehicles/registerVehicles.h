// Registration of the vehicle components (health, mission collisions, aircraft missions, control glue).
#pragma once

#include "platform/core/TypeRegistry.h"

namespace vehicles {

/// Adds every component type of this folder to `types`; called once by the app's registration.
void registerVehicles(platform::TypeRegistry& types);

}  // namespace vehicles
