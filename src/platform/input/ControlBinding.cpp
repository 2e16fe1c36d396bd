/*
 * Polls one held control and forwards its value through pass(), which also remembers it for the
 * next comparison.
 */
#include "platform/input/ControlBinding.h"

#include "platform/core/Engine.h"

namespace platform {

void ControlBinding::onStart() { pass(engine().input().held(control)); }

void ControlBinding::onFrame() {
  const float value = engine().input().held(control);
  if (value != last_) pass(value);
}

void ControlBinding::pass(float value) {
  last_ = value;
  // With asSwitch, a move from 0.4 to 0.7 still calls the bindings, with true again.
  onChange.invoke(asSwitch ? Arg(value != 0.0f) : Arg(value));
}

void ControlBinding::reflect(TypeBuilder<ControlBinding>& t) {
  t.field("control", &ControlBinding::control)
      .field("onChange", &ControlBinding::onChange)
      .field("asSwitch", &ControlBinding::asSwitch)
      .readOnly("lastValue", &ControlBinding::last_);
}

}  // namespace platform
