#include "platform/input/TouchGestures.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace platform {

namespace {

// A queued swipe has no real pointer path; it is given one from the canvas centre, long enough to
// pass the threshold, so listeners that read positions see a plausible drag.
constexpr float scriptedLength = 200.0f;

Vec2 scriptedVector(SwipeDirection d) {
  switch (d) {
    case SwipeDirection::Left: return {-scriptedLength, 0};
    case SwipeDirection::Right: return {scriptedLength, 0};
    case SwipeDirection::Up: return {0, scriptedLength};
    case SwipeDirection::Down: return {0, -scriptedLength};
    case SwipeDirection::Other: return {scriptedLength * 0.7071f, scriptedLength * 0.7071f};
    case SwipeDirection::None: break;
  }
  return {0, 0};
}

}  // namespace

TouchGestures::TouchGestures(Engine& engine) : engine_(engine) {
  frameListener_ = engine_.signals().frameEnded.add([this] { deliver(); });
}

TouchGestures::~TouchGestures() { engine_.signals().frameEnded.remove(frameListener_); }

SwipeDirection TouchGestures::directionOf(Vec2 v) {
  const float length = std::hypot(v.x, v.y);
  if (!(length > swipeThreshold)) return SwipeDirection::None;
  const float tolerance = std::tan(axisTolerance * 3.14159265f / 180.0f);
  const float ax = std::abs(v.x), ay = std::abs(v.y);
  if (ay <= ax * tolerance) return v.x < 0 ? SwipeDirection::Left : SwipeDirection::Right;
  if (ax <= ay * tolerance) return v.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
  return SwipeDirection::Other;
}

void TouchGestures::pointerDown(Vec2 canvas) {
  Press p;
  p.gesture.startPosition = canvas;
  p.gesture.position = canvas;
  p.downAt = engine_.time().realtimeSinceStartup();
  press_ = p;
}

Gesture TouchGestures::advance(Press& press, Vec2 canvas) {
  Gesture& g = press.gesture;
  g.deltaPosition = canvas - g.position;
  g.position = canvas;
  g.swipe = directionOf(g.swipeVector());
  g.actionTime = engine_.time().realtimeSinceStartup() - press.downAt;
  return g;
}

void TouchGestures::pointerMove(Vec2 canvas) {
  if (!press_) return;
  const Gesture g = advance(*press_, canvas);
  if (!press_->started) {
    if (!(g.swipeLength() > swipeThreshold)) return;
    press_->started = true;
    pending_.push_back({Kind::Start, g});
    return;
  }
  pending_.push_back({Kind::Move, g});
}

void TouchGestures::pointerUp(Vec2 canvas) {
  if (!press_) return;
  Press press = *press_;
  press_.reset();
  const Gesture g = advance(press, canvas);
  // A fast flick may go down and up without a move event in between: it still swipes.
  if (!press.started) {
    if (!(g.swipeLength() > swipeThreshold)) return;
    pending_.push_back({Kind::Start, g});
    pending_.push_back({Kind::Move, g});
  }
  pending_.push_back({Kind::End, g});
}

void TouchGestures::pointerCancel() { press_.reset(); }

void TouchGestures::notify(const Pending& p) {
  switch (p.kind) {
    case Kind::Start: swipeStart.notify(p.gesture); break;
    case Kind::Move: swipe.notify(p.gesture); break;
    case Kind::End: swipeEnd.notify(p.gesture); break;
  }
}

void TouchGestures::deliver() {
  // Listeners may feed more (or cause a delivery); what they add waits for the next one.
  const std::vector<Pending> pending = std::exchange(pending_, {});
  for (const Pending& p : pending) notify(p);

  // The queued swipes stay in Input for the whole frame; each frame's are handed out once.
  const auto frame = engine_.time().frameCount();
  if (frame == scriptedFrame_) return;
  scriptedFrame_ = frame;
  const Vec2 centre{UiRect::referenceWidth / 2, UiRect::referenceHeight / 2};
  for (SwipeDirection d : engine_.input().swipes()) {
    Gesture g;
    g.swipe = d;
    g.startPosition = centre;
    g.position = centre + scriptedVector(d);
    g.deltaPosition = g.position - g.startPosition;
    swipeStart.notify(g);
    swipe.notify(g);
    swipeEnd.notify(g);
  }
}

}  // namespace platform
