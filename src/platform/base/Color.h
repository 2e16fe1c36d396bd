// Colours of the drawing components: RGBA in 0..1, written in scene files as [r, g, b, a].
#pragma once

#include "platform/base/Math.h"

namespace platform {

/// An RGBA colour, each channel 0..1.
using Color = glm::vec4;

}  // namespace platform
