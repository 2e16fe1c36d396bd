// The one place that knows every component type.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace app {

/// Registers the component types of every layer.
void registerAll(platform::TypeRegistry& types);

/// The registry of every component type, built on first use and shared by every engine of the process.
const platform::TypeRegistry& gameTypes();

}  // namespace app
