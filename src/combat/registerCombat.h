// Registration of the attackers, explosions and the HUD radar.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace combat {

/// Adds every component type of this folder to `types`; called once by the app's registration.
void registerCombat(platform::TypeRegistry& types);

}  // namespace combat
