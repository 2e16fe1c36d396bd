// The canvas as it is drawn: every UI element (an object with an Image, a Text, a Button or a
// ModelView) on an active object, in drawing order, with its rectangle. The renderer draws this list
// front to back and pointer input hit-tests it from the end, so what is drawn on top takes the click.
#pragma once

#include <vector>

#include "platform/ui/UiRect.h"

namespace platform {

class Engine;
class Object;
class Image;
class Text;
class Button;
class ModelView;

/// One element. Pointers are valid until the next change to the scene.
struct CanvasElement {
  Object* object = nullptr;
  /// Reference-canvas rectangle: the object's UiRect's, or without one the place a fresh UiRect
  /// would give it (100 x 100 at the centre of the parent's rectangle, the canvas at the top).
  /// Objects without a UiRect or a UI component pass their parent's rectangle on to their children.
  UiRect::Rect rect{0, 0, UiRect::referenceWidth, UiRect::referenceHeight};
  Image* image = nullptr;  // enabled ones only, as are the others
  Text* text = nullptr;
  Button* button = nullptr;
  ModelView* model = nullptr;
  /// The button that a click on this element goes to: its own, or the nearest ancestor's.
  Button* clickTarget = nullptr;
};

/// The elements of the loaded scenes: roots in rising `UiRect::sortingOrder` and then creation
/// order, each object before its children, children in order. Objects inactive in the hierarchy
/// (and their children) are left out.
std::vector<CanvasElement> collectCanvas(const Engine& engine);

/// The topmost element at `point` (reference pixels) that blocks the pointer (any element does),
/// or null.
const CanvasElement* hitTest(const std::vector<CanvasElement>& elements, Vec2 point);

}  // namespace platform
