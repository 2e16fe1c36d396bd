// Where a UI element sits on the canvas: anchors and pivot as fractions of the parent's rectangle,
// an offset and a size in reference pixels of the 960 x 640 canvas. The renderer scales the
// reference canvas to the window.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

/// A UI element's rectangle. With both anchors at one point the element keeps `sizeDelta`; with
/// anchors apart it stretches with its parent and `sizeDelta` is added to the anchored span.
class UiRect : public Component {
public:
  static constexpr float referenceWidth = 960.0f;
  static constexpr float referenceHeight = 640.0f;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from the anchors' reference point, in reference pixels (+Y up).
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  /// On a root element: roots draw (and take presses) in rising order, ties in the order they were
  /// made. A popup that outlives scene loads stays over the scenes that load after it.
  int sortingOrder = 0;

  /// A rectangle in reference-canvas pixels, origin bottom-left.
  struct Rect {
    float x, y, width, height;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  };
  /// This element's rectangle, computed through the parents that carry a UiRect (the canvas root
  /// is the whole reference screen). The transform's local position x/y (reference pixels) is
  /// added to `anchoredPosition`; its z, rotation and scale do not change the rectangle.
  Rect rect() const;

  static void reflect(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta)
        .field("sortingOrder", &UiRect::sortingOrder);
  }
};

}  // namespace platform
