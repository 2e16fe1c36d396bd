#include "props/PlayTween.h"

#include "platform/anim/TweenPosition.h"
#include "platform/anim/TweenScale.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace props {

template <class T>
void PlayTween::copySettings(const T& from, T& to) {
  to.from = from.from;
  to.to = from.to;
  to.curve = from.curve;
  to.duration = from.duration;
  to.delay = from.delay;
  to.onFinished = from.onFinished;
}

template <class T, class Place>
void PlayTween::restart(T& old, Place&& place) {
  // The image is hidden while the element jumps back, so the jump is never drawn. An element
  // without an image still restarts: there is simply nothing to hide.
  platform::Image* image = getComponent<platform::Image>();
  if (image) image->setEnabled(false);
  place(old.from);
  if (image) image->setEnabled(true);

  T& fresh = object().template addComponent<T>();
  copySettings(old, fresh);
  fresh.playForward();
  // The old tween is gone at the end of the frame; switched off now, it cannot move the element
  // or call its finished-callbacks once more in between.
  old.setEnabled(false);
  engine().destroy(old);
}

void PlayTween::onEnable() {
  if (auto* position = getComponent<platform::TweenPosition>())
    restart(*position, [this](const platform::Vec3& p) { transform().setPosition(p); });
  if (auto* scale = getComponent<platform::TweenScale>())
    restart(*scale, [this](const platform::Vec3& s) { transform().setLocalScale(s); });
}

void PlayTween::reflect(platform::TypeBuilder<PlayTween>& /*t*/) {}

}  // namespace props
