#include "platform/ui/CanvasElements.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModelView.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {
template <class T>
T* enabledComponent(const Object& o) {
  T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

void walk(Object& o, const UiRect::Rect& parentRect, Button* parentButton, std::vector<CanvasElement>& out) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  CanvasElement e;
  e.object = &o;
  const UiRect* r = o.getComponent<UiRect>();
  if (r) {
    e.rect = r->rect();
  } else {
    // Without a UiRect an element sits where a fresh one would put it: its default size at the
    // centre of its parent.
    const UiRect defaults;
    e.rect = {parentRect.x + parentRect.width * 0.5f - defaults.sizeDelta.x * 0.5f, parentRect.y + parentRect.height * 0.5f - defaults.sizeDelta.y * 0.5f,
              defaults.sizeDelta.x, defaults.sizeDelta.y};
  }
  e.image = enabledComponent<Image>(o);
  e.text = enabledComponent<Text>(o);
  e.button = enabledComponent<Button>(o);
  e.model = enabledComponent<ModelView>(o);
  // A disabled Button component does not take clicks, but it still claims clicks on its children.
  Button* own = o.getComponent<Button>();
  e.clickTarget = own ? own : parentButton;
  const bool element = e.image || e.text || e.button || e.model;
  if (element) out.push_back(e);
  // A plain holder object (no UiRect, nothing drawn) leaves its children in its parent's rectangle.
  const UiRect::Rect& childRect = r || element ? e.rect : parentRect;
  for (Object* child : o.children()) walk(*child, childRect, e.clickTarget, out);
}
}  // namespace

std::vector<CanvasElement> collectCanvas(const Engine& engine) {
  std::vector<CanvasElement> out;
  const UiRect::Rect screen{0, 0, UiRect::referenceWidth, UiRect::referenceHeight};
  std::vector<Object*> roots = engine.roots();
  std::stable_sort(roots.begin(), roots.end(), [](const Object* a, const Object* b) {
    const UiRect* ra = a->getComponent<UiRect>();
    const UiRect* rb = b->getComponent<UiRect>();
    return (ra ? ra->sortingOrder : 0) < (rb ? rb->sortingOrder : 0);
  });
  for (Object* root : roots) walk(*root, screen, nullptr, out);
  return out;
}

const CanvasElement* hitTest(const std::vector<CanvasElement>& elements, Vec2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->rect.contains(point)) return &*it;
  return nullptr;
}

}  // namespace platform
