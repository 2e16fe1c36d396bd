// The common part of the UI tween package: a value that runs from a start to an end over a duration,
// after a delay, along a curve, and calls its finished-callbacks at the end. A tween runs while it is
// enabled on an active object and switches itself off when it arrives, so enabling one plays it.
#pragma once

#include "platform/anim/TweenCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

/// Base of TweenPosition, TweenScale and TweenRotation; owned by its object like any component.
class Tween : public Component {
public:
  /// Seconds from start to end; 0 or less arrives in the first frame it runs.
  float duration = 1.0f;
  /// Seconds waited before the first run from the start (and after `resetToBeginning`).
  float delay = 0.0f;
  /// Maps the linear progress to the applied one (linear by default).
  TweenCurve curve;
  /// Runs on real time, so a paused game (time scale 0) still animates its menus.
  bool ignoreTimeScale = true;
  /// Called, in order, each time the tween arrives at the end of the direction it plays in.
  Event onFinished;

  /// Plays towards the end value from where it stands now (enables the tween).
  void playForward();
  /// Plays back towards the start value from where it stands now (enables the tween).
  void playReverse();
  /// Puts the tween back at the start of its direction, applies that value at once and arms the
  /// delay again; it does not enable the tween.
  void resetToBeginning();
  /// Linear progress from the start (0) to the end (1) value.
  float factor() const { return factor_; }
  /// True while enabled and not yet arrived.
  bool isPlaying() const { return isActiveAndEnabled() && !arrived_; }

  /// Each frame while enabled: advances, applies the value, and on arrival switches itself off and
  /// calls `onFinished`.
  void onFrame() override;

protected:
  /// Applies the value for the eased progress `t` (0 start, 1 end; a curve may leave 0..1).
  virtual void apply(float t) = 0;

  /// Registers the fields every tween shares; called by each concrete tween's `reflect`.
  template <class T>
  static void reflectTween(TypeBuilder<T>& t) {
    t.field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("curve", &Tween::curve)
        .field("ignoreTimeScale", &Tween::ignoreTimeScale)
        .field("onFinished", &Tween::onFinished)
        .readOnly("factor", &Tween::factor_)
        .op("PlayForward", &Tween::playForward)
        .op("PlayReverse", &Tween::playReverse)
        .op("ResetToBeginning", &Tween::resetToBeginning);
  }

private:
  void play(int direction);

  float factor_ = 0.0f;
  int direction_ = 1;
  // Seconds of delay still to wait; negative until the run from the start has begun.
  float delayLeft_ = -1.0f;
  bool arrived_ = false;
};

}  // namespace platform
