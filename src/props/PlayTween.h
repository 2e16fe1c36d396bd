// Restarts the entrance animation of a UI element each time its object is shown: the position and
// scale tweens on the object are replaced by fresh copies that play from their start values, delay
// included, however often the element's panel has been shown before.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Image;
class Tween;
}  // namespace platform

namespace props {

/// On a UI element that carries a position tween and/or a scale tween and a UI image. It owns
/// nothing: the tweens it replaces belong to the object, so a reference that another component
/// holds to one of them goes empty at the next enabling.
class PlayTween : public platform::Component {
public:
  /// Each enabling: the position tween restarts first, then the scale tween; an object with
  /// neither is left alone.
  void onEnable() override;

  /// No fields: the component works on what sits on its own object.
  static void reflect(platform::TypeBuilder<PlayTween>& t);

private:
  /// Copies the six settings the element's animation is made of (start, end, curve, duration,
  /// delay, finished-callbacks) from `from` into `to`; everything else keeps a new tween's defaults.
  template <class T>
  static void copySettings(const T& from, T& to);
  /// Puts the element at the tween's start value with its image hidden meanwhile, then plays a
  /// fresh copy of the tween forwards and destroys the old one.
  template <class T, class Place>
  void restart(T& old, Place&& place);
};

}  // namespace props
