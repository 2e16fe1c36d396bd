// Passes one held control on to game operations: whenever the control's value changes, the bound
// event list is called with the new value, so a bicycle's pedalling or a car's air lean follows the
// keys, the gamepad and the on-screen hold buttons without knowing where the value came from.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

/// Watches `control` in the engine's input. Once when it starts, and then on each frame whose value
/// differs from the one it last passed on, it calls `onChange` with the value as every binding's
/// argument (bindings to float operations, e.g. GameManagerScript.SetVerticle_Bike, written without
/// an "arg": the value takes its place), or, with `asSwitch`, whether it is held.
///
/// It looks in onFrame: held controls change only between frames (the window's events are taken
/// before the frame, the driver's commands between frames), so one look a frame sees every change
/// once, while onPhysicsStep may run several times in a frame or none. The bound operations only
/// set inputs that the vehicles' physics steps read, so a change reaches them from the next frame's
/// steps on.
class ControlBinding : public Component {
public:
  /// The held control: "throttle", "brake", "lean" or "steer".
  std::string control;
  /// Called with the control's new value (a float argument) on each change.
  Event onChange;
  /// Pass the value as on or off (a bool argument: held or not) to operations that take a switch,
  /// such as a motorbike's hand brake.
  bool asSwitch = false;

  /// The value last passed on (0 before the first).
  float lastValue() const { return last_; }

  /// Passes the current value on, whatever it is, so the game starts from the control's state.
  void onStart() override;
  /// Passes the value on when it differs from the last one passed.
  void onFrame() override;

  static void reflect(TypeBuilder<ControlBinding>& t);

private:
  void pass(float value);

  float last_ = 0.0f;
};

}  // namespace platform
