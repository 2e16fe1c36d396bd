// Registration of the level-play components (level controller, in-level screens, flips, checkpoints).
#pragma once

#include "platform/core/TypeRegistry.h"

namespace play {

/// Adds every component type of this folder to `types`; called once by the app's registration.
void registerPlay(platform::TypeRegistry& types);

}  // namespace play
