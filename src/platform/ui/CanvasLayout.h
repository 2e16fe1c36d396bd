// How the 960 x 640 reference canvas sits in a window: scaled uniformly to fit and centred, so
// layouts keep their proportions on every screen. Converts points both ways.
#pragma once

#include "platform/base/Math.h"
#include "platform/ui/UiRect.h"

namespace platform {

/// The canvas's placement in a window of `width` x `height` pixels (y down from the top, as the
/// window system counts). Plain value.
struct CanvasLayout {
  int width = static_cast<int>(UiRect::referenceWidth);
  int height = static_cast<int>(UiRect::referenceHeight);
  /// Window pixels per reference pixel.
  float scale = 1.0f;
  /// Window position of the canvas's bottom-left corner, counted from the window's bottom left.
  Vec2 origin{0, 0};

  /// The fit for a window of that size (at least 1 x 1).
  static CanvasLayout fit(int width, int height);
  /// A window point (pixels, y down) in reference-canvas pixels (y up).
  Vec2 toReference(Vec2 window) const;
  /// A reference-canvas point (y up) in window pixels counted from the bottom left.
  Vec2 toWindowBottomUp(Vec2 reference) const;
};

}  // namespace platform
