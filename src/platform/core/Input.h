// What the player does this frame: keys that went down, held controls, finished swipe gestures.
// Fed by the window's events or by the automation driver; read by components.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The direction of a swipe gesture, as the touch-gesture records name it.
enum class SwipeDirection { None, Left, Right, Up, Down, Other };

/// The direction's name as gesture handlers compare it ("Left", "Right", "Up", "Down", "None", "Other").
inline const char* swipeDirectionName(SwipeDirection d) {
  switch (d) {
    case SwipeDirection::Left: return "Left";
    case SwipeDirection::Right: return "Right";
    case SwipeDirection::Up: return "Up";
    case SwipeDirection::Down: return "Down";
    case SwipeDirection::Other: return "Other";
    case SwipeDirection::None: break;
  }
  return "None";
}

/// Input state of one frame. Keys pressed and swipes made between frames count during the next frame only.
class Input {
public:
  /// Names of the controls held with a value (throttle, brake, lean, steer), and the two switches a
  /// motorbike adds (hand brake, gear shift), held at 1.
  static constexpr const char* throttle = "throttle";
  static constexpr const char* brake = "brake";
  static constexpr const char* lean = "lean";
  static constexpr const char* steer = "steer";
  static constexpr const char* handbrake = "handbrake";
  static constexpr const char* shift = "shift";
  /// Whether `control` names one of the held controls above.
  static bool isHeldControl(std::string_view control) {
    return control == throttle || control == brake || control == lean || control == steer || control == handbrake ||
           control == shift;
  }

  /// True during the frame in which the key went down. "escape" is the device's back key.
  bool keyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
  /// The value of a held control, 0 when released.
  float held(std::string_view control) const {
    auto it = held_.find(std::string(control));
    return it == held_.end() ? 0.0f : it->second;
  }

  /// Queues a key press for the next frame.
  void pressKey(std::string key) { queued_.insert(std::move(key)); }
  /// Holds a control at `value` until released.
  void hold(std::string control, float value) { held_[std::move(control)] = value; }
  void release(std::string_view control) { held_.erase(std::string(control)); }

  /// Queues a whole swipe gesture (start to end) for the next frame.
  void swipe(SwipeDirection direction) { queuedSwipes_.push_back(direction); }
  /// The swipes that ended this frame, in the order they were made (empty on most frames).
  const std::vector<SwipeDirection>& swipes() const { return swipes_; }

  /// Every control held now, with its value (what a recorder of the player's input reads).
  const std::map<std::string, float, std::less<>>& heldControls() const { return held_; }
  /// The keys queued for the next frame, in name order (what a recorder of the player's input reads).
  const std::set<std::string>& queuedKeys() const { return queued_; }

  /// Called by the engine at the start of every frame: queued presses become this frame's keys.
  void beginFrame() {
    if (!down_.empty() || !queued_.empty()) {
      down_.swap(queued_);
      queued_.clear();
    }
    if (!swipes_.empty() || !queuedSwipes_.empty()) {
      swipes_.swap(queuedSwipes_);
      queuedSwipes_.clear();
    }
  }

private:
  std::set<std::string> queued_;
  std::set<std::string> down_;
  std::vector<SwipeDirection> queuedSwipes_;
  std::vector<SwipeDirection> swipes_;
  std::map<std::string, float, std::less<>> held_;
};

}  // namespace platform
