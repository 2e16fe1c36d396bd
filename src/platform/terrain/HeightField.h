// The ground of a side-on level as data: heights at equal steps along Z across a strip of ground.
// The ground's collider and its mesh both read the one height field on their object, so a level
// writes its ground once.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class HeightField : public Component {
public:
  /// Ground heights along Z, one per `spacing` from the object's origin.
  std::vector<float> heights;
  /// Distance between two heights along Z.
  float spacing = 1.0f;
  /// Width of the strip across X, centred on the object.
  float width = 10.0f;

  /// The height field on `c`'s object, if it has one with at least two heights.
  static const HeightField* on(const Component& c) {
    const HeightField* h = c.getComponent<HeightField>();
    return h && h->heights.size() >= 2 ? h : nullptr;
  }

  static void reflect(TypeBuilder<HeightField>& t) {
    t.field("heights", &HeightField::heights).field("spacing", &HeightField::spacing).field("width", &HeightField::width);
  }
};

}  // namespace platform
