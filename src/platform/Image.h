// A UI image; a filled image shows the part `fillAmount` of itself (progress bars, stat bars).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace platform {

class Image : public Component {
public:
  /// Portion shown, 0 to 1.
  float fillAmount = 1.0f;
  /// Tint, RGBA in 0..1.
  glm::vec4 color{1, 1, 1, 1};

  static void reflect(TypeBuilder<Image>& t) { t.field("fillAmount", &Image::fillAmount); }
};

}  // namespace platform
