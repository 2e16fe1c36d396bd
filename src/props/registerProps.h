// Registration of the scene props and UI animation triggers.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace props {

/// Adds every component type of this folder to `types`; called once by the app's registration.
void registerProps(platform::TypeRegistry& types);

}  // namespace props
