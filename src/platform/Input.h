// What the player does this frame: keys that went down, held controls. Fed by the window's events
// or by the automation driver; read by components.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace platform {

/// Input state of one frame. Keys pressed between frames count as down during the next frame only.
class Input {
public:
  /// Names of the controls held with a value (throttle, brake, lean, steer).
  static constexpr const char* throttle = "throttle";
  static constexpr const char* brake = "brake";
  static constexpr const char* lean = "lean";
  static constexpr const char* steer = "steer";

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

  /// Called by the engine at the start of every frame: queued presses become this frame's keys.
  void beginFrame() {
    down_ = std::move(queued_);
    queued_.clear();
  }

private:
  std::set<std::string> queued_;
  std::set<std::string> down_;
  std::map<std::string, float, std::less<>> held_;
};

}  // namespace platform
