// A UI button: a click list that runs when the player clicks it while it is usable. Its look (the
// tint of its Image, or a plain backdrop without one) shows whether it is pressed or disabled.
#pragma once

#include "platform/base/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Button : public Component {
public:
  /// The button takes clicks only while interactable (and enabled on an active object).
  bool interactable = true;
  /// Called in order on every accepted click.
  Event onClick;
  /// Tints multiplied into the button's look while it is pressed, and while it is not interactable.
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  /// A pointer click, as a player's would be: runs `onClick` and returns true, or does nothing and
  /// returns false when the button is inactive, disabled or not interactable.
  bool click();
  /// Whether a click would be accepted now.
  bool clickable() const { return interactable && isActiveAndEnabled(); }

  static void reflect(TypeBuilder<Button>& t);
};

}  // namespace platform
