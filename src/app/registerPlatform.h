// Registration of the engine's own component types (UI, and later physics, cameras, audio).
#pragma once

#include "platform/core/TypeRegistry.h"

namespace platform {

void registerPlatform(TypeRegistry& types);

}  // namespace platform
