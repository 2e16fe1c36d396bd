// Registration of the ad layer's component types.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace ads {

/// Registers `AdsManager` and `AdsCall` with `types`.
void registerAds(platform::TypeRegistry& types);

}  // namespace ads
