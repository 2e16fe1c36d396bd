// A projectile placed by level content: it flies straight along its own forward axis at 0.8 units
// per second of game time and removes itself after 2 seconds of real time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace combat {

/// One per projectile object; destroys that object when its life is over. Its life counts in real
/// time, so a projectile can run out while the game is paused even though it does not move then.
class Bullet : public platform::Component {
public:
  /// Real seconds a projectile lives.
  static constexpr double lifeSeconds = 2.0;
  /// Flight speed in units per second of scaled game time.
  static constexpr float speed = 0.8f;

  /// When the scene starts it: records the real time since start-up as `startTime`.
  void onStart() override;
  /// Each frame: once `lifeSeconds` of real time have passed since the start, destroys this object
  /// (at the end of the frame) and moves no more; otherwise moves along its own forward axis by
  /// `speed` times the scaled frame time.
  void onFrame() override;

  /// The real time since start-up at which the projectile was started.
  float startedAt() const { return startTime; }

  static void reflect(platform::TypeBuilder<Bullet>& t);

private:
  float startTime = 0.0f;
};

}  // namespace combat
