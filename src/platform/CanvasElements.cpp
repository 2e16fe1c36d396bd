/*
 * Flattens the active object tree depth-first, parents before their children, and finds the
 * element under a point by reading that list backwards. The recursion hands down each rectangle
 * and click target, so a child without its own takes its parent's.
 */
#include "platform/CanvasElements.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace platform {

namespace {
template <class T>
T* enabledComponent(const Object& o) {
  T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

void walk(Object& o, const UiRect::Rect& parentRect, Button* parentButton, std::vector<CanvasElement>& out) {
  // Returning here drops the whole subtree, not just this object.
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  CanvasElement e;
  e.object = &o;
  const UiRect* r = o.getComponent<UiRect>();
  e.rect = r ? r->rect() : parentRect;
  e.image = enabledComponent<Image>(o);
  e.text = enabledComponent<Text>(o);
  e.button = enabledComponent<Button>(o);
  // A disabled Button component does not take clicks, but it still claims clicks on its children.
  Button* own = o.getComponent<Button>();
  e.clickTarget = own ? own : parentButton;
  // An object with nothing enabled is left out, yet its children are still walked.
  if (e.image || e.text || e.button) out.push_back(e);
  for (Object* child : o.children()) walk(*child, e.rect, e.clickTarget, out);
}
}  // namespace

std::vector<CanvasElement> collectCanvas(const Engine& engine) {
  std::vector<CanvasElement> out;
  const UiRect::Rect screen{0, 0, UiRect::referenceWidth, UiRect::referenceHeight};
  for (Object* root : engine.roots()) walk(*root, screen, nullptr, out);
  return out;
}

const CanvasElement* hitTest(const std::vector<CanvasElement>& elements, Vec2 point) {
  // Later elements count as on top, so the last match wins; the result points into `elements`.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->rect.contains(point)) return &*it;
  return nullptr;
}

}  // namespace platform
