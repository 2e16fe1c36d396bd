// The player's plane in an air mission: the mid-flight briefing at the way point, the landing hold
// on the true runway that completes the level, and the failures: touching the wrong runway, or
// hitting anything hard.
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Image;
class Object;
struct Collision;
}  // namespace platform

namespace play {
class GameManagerScript;
}

namespace vehicles {

/// On the plane's object (the one with its Rigidbody, so each runway overlap reaches it once per
/// step); owned by it. Every reference points at scene objects it does not own. The level ends
/// through the `GameManagerScript` of the object named "GameManagerHost", looked up when needed.
class PlaneCollisions : public platform::Component {
public:
  // Fields in the order the level designer sees them.

  /// Explosion effect shown on a crash.
  platform::Ref<platform::Object> explosionParticle;
  /// Sound (a clip of content/sounds) played on a crash through the plane's own AudioSource.
  std::string explosionSound;
  /// The plane's speed: magnitude of its rigid-body velocity, units per second, refreshed each frame.
  float planeVelocity = 0.0f;
  /// Landing-hold progress on the HUD; its fill runs from 0 to 1.
  platform::Ref<platform::Image> parkingSplash;
  /// The mid-flight briefing has been shown (once per level).
  bool briefshow = false;
  /// The briefing panel; its controls let game time run again.
  platform::Ref<platform::Object> MidBriefPanel;
  /// Radar marker of the first destination, hidden when the briefing shows.
  platform::Ref<platform::Object> FalseRadarpoint;
  /// Radar marker of the true runway, shown when the briefing shows.
  platform::Ref<platform::Object> RunwayRadarObject;
  /// Panel telling the player the wrong runway was chosen.
  platform::Ref<platform::Object> LFailWrong;
  /// The main camera; on a crash its follow rig stops following.
  platform::Ref<platform::Object> MCamera;

  /// Share of the hold that one second on the runway below `holdSpeed` fills (about 6.7 s in all).
  static constexpr float holdRate = 0.15f;
  /// The plane counts as holding still on the runway below this speed.
  static constexpr float holdSpeed = 2.0f;
  /// Contacts at this plane speed or less are not crashes.
  static constexpr float crashSpeed = 10.0f;

  /// Each frame: `planeVelocity` from the plane's Rigidbody (0 without one).
  void onFrame() override;
  /// A "briefpoint" entered before the briefing was shown: the briefing, with game time stopped.
  void onTriggerEnter(platform::Object& other) override;
  /// Each physics step inside a "Runway" below `holdSpeed`: the hold fills by the step's time x
  /// `holdRate`; full, it hides the runway trigger, completes the level and empties. Inside a
  /// "FalseRunway": the wrong-runway panel and level failure, every step.
  void onTriggerStay(platform::Object& other) override;
  /// Leaving a "Runway": the hold empties.
  void onTriggerExit(platform::Object& other) override;
  /// A contact above `crashSpeed` with anything not tagged "Bullet": the crash (log lines, the
  /// camera lets go, explosion, sound) and level failure.
  void onContact(const platform::Collision& collision) override;

  static void reflect(platform::TypeBuilder<PlaneCollisions>& t);

private:
  /// The level controller of the object named "GameManagerHost"; logs once when there is none.
  play::GameManagerScript* levelHost();
  void startOnHost(const char* sequence);
  void setHold(float fill);
  void releaseCamera();

  /// The landing hold, 0 to 1, shown on `parkingSplash` (kept here too, so a HUD without the bar
  /// still lets the plane land).
  float hold_ = 0.0f;
  bool missingHostLogged_ = false;
};

}  // namespace vehicles
