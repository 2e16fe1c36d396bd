/*
 * Darkens the object's Image during a hold, restores it afterwards, and reports through letGo when
 * a held button is disabled.
 */
#include "platform/ui/HoldButton.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace platform {

void HoldButton::onDisable() {
  // Only a held button has anything to give back.
  if (held_ && letGo) letGo(*this);
}

void HoldButton::setHeld(bool held) {
  held_ = held;
  Image* image = object().getComponent<Image>();
  // The tinted_ check stops a repeated hold from saving the darkened colour as the original.
  if (held && image && !tinted_) {
    imageColor_ = image->color;
    image->color = imageColor_ * pressedTint;
    tinted_ = true;
  } else if (!held && tinted_) {
    // The Image may have been removed during the hold.
    if (image) image->color = imageColor_;
    tinted_ = false;
  }
}

void HoldButton::reflect(TypeBuilder<HoldButton>& t) {
  t.field("control", &HoldButton::control)
      .field("value", &HoldButton::value)
      .field("pressedTint", &HoldButton::pressedTint)
      .readOnly("held", &HoldButton::held_);
}

}  // namespace platform
