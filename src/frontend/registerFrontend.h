// Registration of the front-end components (menu, vehicle carousel, loading overlay, exit
// confirmation, level start).
#pragma once

#include "platform/core/TypeRegistry.h"

namespace frontend {

/// Adds every component type of this folder to `types`; called once by the app's registration.
void registerFrontend(platform::TypeRegistry& types);

}  // namespace frontend
