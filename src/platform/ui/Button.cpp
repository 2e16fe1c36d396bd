/*
 * Runs the click list only while the button is clickable, and registers the fields under the names
 * reflection uses.
 */
#include "platform/ui/Button.h"

namespace platform {

bool Button::click() {
  if (!clickable()) return false;
  onClick.invoke();
  return true;
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("pressedTint", &Button::pressedTint)
      .field("disabledTint", &Button::disabledTint);
}

}  // namespace platform
