/*
 * Runs a panel's opening and closing as one value, openness_, that moves between 0 and 1 each
 * frame towards the state in open_. Opening activates the object first, since a hidden panel gets
 * no frames; closing deactivates it last. Both changes set selfChange_ so that onEnable and
 * onDisable can tell them from a change made elsewhere.
 */
#include "platform/ui/PanelAnimation.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

void PanelAnimation::toggle() {
  if (open_) close();
  else open();
}

void PanelAnimation::open() {
  // openness_ is left alone, so opening during a close continues from the current value instead of
  // jumping.
  open_ = true;
  animating_ = true;
  if (!object().activeSelf()) {
    selfChange_ = true;
    object().setActive(true);
    selfChange_ = false;
  }
  applyLook();
}

void PanelAnimation::close() {
  open_ = false;
  animating_ = true;
  // A panel that gets no frames (its object or a parent hidden) cannot animate: it closes at once.
  if (!object().activeInHierarchy()) {
    openness_ = 0.0f;
    hideSelf();
  }
}

void PanelAnimation::hideSelf() {
  animating_ = false;
  if (object().activeSelf()) {
    selfChange_ = true;
    object().setActive(false);
    selfChange_ = false;
  }
  // Invoked last, when the panel is already hidden and idle, so a handler may open it again.
  onClosed.invoke();
}

void PanelAnimation::onEnable() {
  // Captured once only: a later enable could find the scale already shrunk by the animation and
  // take that as full size.
  if (!haveBaseScale_) {
    baseScale_ = transform().localScale();
    haveBaseScale_ = true;
  }
  if (selfChange_) return;
  open_ = startOpen;
  openness_ = startOpen ? 1.0f : 0.0f;
  animating_ = false;
  applyLook();
}

void PanelAnimation::onDisable() {
  if (selfChange_) return;
  // Hidden from outside: whatever ran is over; the next showing starts from `startOpen` again.
  animating_ = false;
}

void PanelAnimation::onFrame() {
  if (!animating_) return;
  const Time& time = engine().time();
  const float dt = static_cast<float>(ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
  const float length = open_ ? openDuration : closeDuration;
  // A 0.3 second opening at 0.03 seconds a frame adds 0.1 each time. A duration of 0 or less gives
  // a full step, finishing on the next frame.
  const float step = length > 0.0f ? dt / length : 1.0f;
  openness_ = std::clamp(openness_ + (open_ ? step : -step), 0.0f, 1.0f);
  applyLook();
  if (open_ && openness_ >= 1.0f) {
    // Cleared before the event, so that a handler calling close() can start a new animation
    // without it being cancelled here.
    animating_ = false;
    onOpened.invoke();
  } else if (!open_ && openness_ <= 0.0f) {
    hideSelf();
  }
}

void PanelAnimation::applyLook() {
  if (style == Style::Scale && haveBaseScale_) transform().setLocalScale(baseScale_ * openness_);
}

void PanelAnimation::reflect(TypeBuilder<PanelAnimation>& t) {
  t.field("style", &PanelAnimation::style)
      .field("openDuration", &PanelAnimation::openDuration)
      .field("closeDuration", &PanelAnimation::closeDuration)
      .field("startOpen", &PanelAnimation::startOpen)
      .field("ignoreTimeScale", &PanelAnimation::ignoreTimeScale)
      .field("onOpened", &PanelAnimation::onOpened)
      .field("onClosed", &PanelAnimation::onClosed)
      .readOnly("open", &PanelAnimation::open_)
      .readOnly("openness", &PanelAnimation::openness_)
      .op("Toggle", &PanelAnimation::toggle)
      .op("Open", &PanelAnimation::open)
      .op("Close", &PanelAnimation::close);
}

}  // namespace platform
