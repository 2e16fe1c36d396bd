// The sun of a scene: a directional light shining along its object's +Z axis. The renderer uses
// the first active one (and a default light from above when there is none).
#pragma once

#include "platform/base/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Light : public Component {
public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  /// Light that reaches surfaces turned away from the sun, as a fraction of the colour.
  float ambient = 0.35f;
  /// Whether this light casts shadows when the graphics setting allows them.
  bool shadows = true;

  static void reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows);
  }
};

}  // namespace platform
