/*
 * Fits the reference canvas into a window and maps points between the two, flipping y for window
 * input.
 */
#include "platform/ui/CanvasLayout.h"

#include <algorithm>

namespace platform {

CanvasLayout CanvasLayout::fit(int width, int height) {
  CanvasLayout l;
  // At least 1 pixel each way keeps the scale above zero, since toReference divides by it.
  l.width = std::max(1, width);
  l.height = std::max(1, height);
  // The tighter axis decides: 1920 x 1080 gives min(2, 1.6875) = 1.6875, which leaves 150 pixels
  // free at the left and right.
  l.scale = std::min(l.width / UiRect::referenceWidth, l.height / UiRect::referenceHeight);
  l.origin = Vec2((l.width - UiRect::referenceWidth * l.scale) * 0.5f, (l.height - UiRect::referenceHeight * l.scale) * 0.5f);
  return l;
}

Vec2 CanvasLayout::toReference(Vec2 window) const {
  const Vec2 bottomUp(window.x, static_cast<float>(height) - window.y);
  return (bottomUp - origin) / scale;
}

Vec2 CanvasLayout::toWindowBottomUp(Vec2 reference) const { return origin + reference * scale; }

}  // namespace platform
