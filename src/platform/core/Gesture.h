// One swipe gesture as the touch-gesture notifications hand it to their listeners: where the pointer
// went down, where it is now, and the direction the whole drag points in.
#pragma once

#include <cmath>

#include "platform/base/Math.h"
#include "platform/core/Input.h"

namespace platform {

/// A plain record, copied into each notification. Positions are reference-canvas pixels (960 x 640,
/// origin bottom-left, +Y up).
struct Gesture {
  /// The direction of the drag from `startPosition` to `position` (None while it is too short).
  SwipeDirection swipe = SwipeDirection::None;
  /// Where the pointer went down.
  Vec2 startPosition{0, 0};
  /// Where the pointer is now (where it was lifted, at the swipe end).
  Vec2 position{0, 0};
  /// Movement since the previous notification of the same gesture.
  Vec2 deltaPosition{0, 0};
  /// Real seconds from the pointer going down to this notification.
  double actionTime = 0.0;

  /// The whole drag: `position` − `startPosition`.
  Vec2 swipeVector() const { return position - startPosition; }
  /// Length of the whole drag in reference pixels.
  float swipeLength() const { return std::hypot(position.x - startPosition.x, position.y - startPosition.y); }
};

}  // namespace platform
