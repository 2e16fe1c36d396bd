#include "platform/ui/UiRect.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

UiRect::Rect UiRect::rect() const {
  Rect parent{0, 0, referenceWidth, referenceHeight};
  for (Object* p = object().parent(); p; p = p->parent())
    if (const UiRect* r = p->getComponent<UiRect>()) {
      parent = r->rect();
      break;
    }
  const float minX = parent.x + parent.width * anchorMin.x;
  const float maxX = parent.x + parent.width * anchorMax.x;
  const float minY = parent.y + parent.height * anchorMin.y;
  const float maxY = parent.y + parent.height * anchorMax.y;
  const float width = (maxX - minX) + sizeDelta.x;
  const float height = (maxY - minY) + sizeDelta.y;
  // The anchors' reference point is where the pivot would sit with a zero offset. The transform's
  // local position moves the element on top of that, so UI tweens that slide it show on screen.
  const Vec3& local = transform().localPosition();
  const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x + local.x;
  const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y + local.y;
  return Rect{pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

}  // namespace platform
