// A UI image: a coloured panel or a sprite; a filled image shows the part `fillAmount` of itself
// (progress bars, stat bars, radial timers).
#pragma once

#include <string>

#include "platform/base/Color.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Image : public Component {
public:
  /// How a fill amount below 1 cuts the image: from one side (horizontal, vertical) or as a sweep
  /// about the centre (radial, starting at the top and turning clockwise).
  enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial = 2 };

  /// Portion shown, 0 to 1.
  float fillAmount = 1.0f;
  /// Tint, RGBA in 0..1.
  glm::vec4 color{1, 1, 1, 1};
  /// PNG in content/textures (without ".png"); empty: a plain panel of `color`.
  std::string sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Which side the fill grows from: 0 left (horizontal) / bottom (vertical); 1 right / top. A
  /// radial fill turns counter-clockwise when this is 1.
  int fillOrigin = 0;

  static void reflect(TypeBuilder<Image>& t) {
    t.field("fillAmount", &Image::fillAmount)
        .field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin);
  }
};

}  // namespace platform
