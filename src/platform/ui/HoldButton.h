// An on-screen control that a finger or the mouse holds down: while pressed it holds one of the
// input's held controls (throttle, brake, lean, steer, handbrake, shift) at its value, for the level
// HUD's pedals, lean buttons and motorbike switches. The input service finds it under the pointer
// and does the holding.
#pragma once

#include <functional>
#include <string>

#include "platform/base/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class InputRouter;

/// A canvas element whose rectangle is its object's UiRect. It takes the press where it or its
/// children are drawn (an Image or a Text, like any canvas element) and topmost first; a press on
/// it is never a click on a Button under it or around it, nor the start of a swipe. The hold lasts
/// until that pointer is lifted, even when the finger slides off the button (a thumb drifting on
/// the glass must not cut the gas); it also ends when the component is disabled, its object
/// deactivated or destroyed, or the window loses the focus.
class HoldButton : public Component {
public:
  /// The held control: "throttle", "brake", "lean", "steer", "handbrake" or "shift". Any other name
  /// holds nothing (a press logs why).
  std::string control;
  /// The control's value while held (e.g. -1 for a left lean, 1 for a right one).
  float value = 1.0f;
  /// Multiplied into the colour of the object's Image while held, so the button looks pressed.
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};

  /// True while at least one pointer holds this button.
  bool held() const { return held_; }

  /// When disabled, deactivated or destroyed while held: `letGo` tells the input service, which
  /// releases the control.
  void onDisable() override;

  static void reflect(TypeBuilder<HoldButton>& t);

  // For the input service only.
  /// Records the state and tints the object's Image (its own colour comes back after); called when
  /// the first pointer takes the button and when the last one lets go.
  void setHeld(bool held);
  /// Set by the input service while the button is held: called when it is disabled while held.
  std::function<void(HoldButton&)> letGo;

private:
  bool held_ = false;
  Color imageColor_{1, 1, 1, 1};
  bool tinted_ = false;
};

}  // namespace platform
