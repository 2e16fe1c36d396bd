// The touch-gesture package: turns pointer drags (mouse or touch) and the automation driver's swipes
// into swipe-start, swipe and swipe-end notifications that carry a swipe direction. Components such
// as the vehicle carousel subscribe while they are enabled.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/ListenerList.h"
#include "platform/base/Math.h"
#include "platform/core/Gesture.h"

namespace platform {

class Engine;

/// A platform service (`engine.service<TouchGestures>()`), made on first use and kept by the engine.
/// Main thread only.
///
/// Feeding: the window's input code calls `pointerDown`, `pointerMove` and `pointerUp` in canvas
/// coordinates as its events arrive; the driver's `swipe` command queues whole swipes in `Input`.
/// Delivery: everything fed since the last delivery is handed out at the end of the next frame
/// (after destruction, before the next frame's input), pointer notifications first in the order
/// they were fed, then each of that frame's queued swipes as start, swipe and end in one go.
///
/// A drag becomes a swipe once it is longer than `swipeThreshold`: it then notifies swipe start,
/// a swipe on every later move, and swipe end when the pointer is lifted. A shorter press and
/// release is a tap and notifies nothing.
class TouchGestures {
public:
  /// Reference pixels a pointer must move from where it went down before the drag is a swipe.
  static constexpr float swipeThreshold = 30.0f;
  /// Degrees a drag may lean off an axis and still count as Left, Right, Up or Down; steeper
  /// diagonals are Other.
  static constexpr float axisTolerance = 30.0f;

  explicit TouchGestures(Engine& engine);
  ~TouchGestures();
  TouchGestures(const TouchGestures&) = delete;
  TouchGestures& operator=(const TouchGestures&) = delete;

  /// Notified once per swipe, when the drag first passes the threshold (or for a queued swipe).
  ListenerList<const Gesture&> swipeStart;
  /// Notified for each move of a started swipe (once for a queued swipe).
  ListenerList<const Gesture&> swipe;
  /// Notified when a started swipe's pointer is lifted (or for a queued swipe).
  ListenerList<const Gesture&> swipeEnd;

  /// The pointer went down at `canvas`; a press already held is forgotten without notifications.
  void pointerDown(Vec2 canvas);
  /// The held pointer moved to `canvas`; ignored while no pointer is down.
  void pointerMove(Vec2 canvas);
  /// The held pointer was lifted at `canvas`; ignored while no pointer is down.
  void pointerUp(Vec2 canvas);
  /// The held pointer's gesture ended without a lift (focus lost, touch cancelled): a started swipe
  /// gets no swipe end, and nothing more is notified for it.
  void pointerCancel();

  /// Hands out every pending notification now. The engine's frame end calls it; tools may too.
  void deliver();

  /// The direction of a drag by `vector` (reference pixels, +Y up): None when it is not longer than
  /// `swipeThreshold`, Left/Right/Up/Down within `axisTolerance` of an axis, Other otherwise.
  static SwipeDirection directionOf(Vec2 vector);

private:
  enum class Kind { Start, Move, End };
  struct Pending {
    Kind kind;
    Gesture gesture;
  };
  struct Press {
    Gesture gesture;
    double downAt = 0.0;
    bool started = false;
  };

  Gesture advance(Press& press, Vec2 canvas);
  void notify(const Pending& p);

  Engine& engine_;
  int frameListener_ = 0;
  // The frame whose queued swipes were handed out last.
  std::uint64_t scriptedFrame_ = 0;
  std::optional<Press> press_;
  std::vector<Pending> pending_;
};

}  // namespace platform
