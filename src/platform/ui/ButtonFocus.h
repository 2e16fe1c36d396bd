// Which canvas button a pointer is pressing and which one the keyboard or gamepad has in focus:
// written by pointer and key input, read by the renderer to draw the pressed tint and the outline.
#pragma once

#include "platform/base/Handle.h"
#include "platform/ui/Button.h"

namespace platform {

class Engine;

/// A platform service (`engine.service<ButtonFocus>()`).
struct ButtonFocus {
  explicit ButtonFocus(Engine&) {}
  Ref<Button> pressed;
  Ref<Button> focused;
  /// The focus outline shows only once keys or a gamepad have moved it.
  bool showFocus = false;
};

}  // namespace platform
