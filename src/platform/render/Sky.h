// The sky of a scene: a gradient from the horizon up to the zenith (and down to a ground colour
// below the horizon) behind every camera that clears to the sky, and the haze that fades distant
// things into the horizon's colour for those cameras. The renderer uses the first active one.
#pragma once

#include "platform/base/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Sky : public Component {
public:
  /// Straight up, at the horizon, and straight down.
  Color zenith{0.32f, 0.55f, 0.86f, 1.0f};
  Color horizon{0.78f, 0.87f, 0.95f, 1.0f};
  Color ground{0.45f, 0.5f, 0.45f, 1.0f};
  /// How tightly the horizon's colour hugs the horizon: above 1 it stays low, below 1 it climbs.
  float falloff = 1.0f;
  /// Distances from the camera where the haze begins and where it is thickest, in metres; no haze
  /// when `fogEnd` is not beyond `fogStart`.
  float fogStart = 40.0f;
  float fogEnd = 400.0f;
  /// How much of the horizon's colour the thickest haze lays over things, 0 to 1.
  float fogAmount = 0.8f;

  static void reflect(TypeBuilder<Sky>& t) {
    t.field("zenith", &Sky::zenith)
        .field("horizon", &Sky::horizon)
        .field("ground", &Sky::ground)
        .field("falloff", &Sky::falloff)
        .field("fogStart", &Sky::fogStart)
        .field("fogEnd", &Sky::fogEnd)
        .field("fogAmount", &Sky::fogAmount);
  }
};

}  // namespace platform
