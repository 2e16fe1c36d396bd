// The health of a vehicle (the player's, or an enemy's in a combat level): damage from enemies,
// explosives and hard car contacts, the health bars, smoke, the swap to the wreck, kill reports to
// the level controller, health pickups and the goal trigger.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class CameraDirector;
class CarController;
class Image;
class Object;
struct Collision;
}  // namespace platform

namespace play {
class GameManagerScript;
}

namespace vehicles {

/// One per vehicle object (tag "Player" or "Enemy"; other tags only lose health); owned by that
/// object. Every reference points at scene objects it does not own. Its enabled flag is its alive
/// flag: destruction switches it off, and contacts, delayed calls and `HideCar` still reach it then.
class HealthScript : public platform::Component {
public:
  /// What an enemy does after ramming the player; only `Attack` hurts the player.
  enum class EnemyAi { Attack = 0, Run = 1, None = 2 };
  /// An editor-bound list of callbacks without arguments, called in list order.
  using TriggerEvents = platform::Event;

  // Fields in the order the level designer sees them.

  /// Full health. The player's HUD bar treats 100 as full.
  float startingHealth = 0.0f;
  /// Current health; set to `startingHealth` when the scene starts the component.
  float currentHealth = 0.0f;
  /// The wreck model, shown after destruction.
  platform::Ref<platform::Object> destroyedObjects;
  /// The intact model, hidden at destruction and shown again by `reSpawnPlayerCar`.
  platform::Ref<platform::Object> NotDestroyedObjects;
  /// An enemy's world-space bar; its local z scale shows `currentHealth / startingHealth`.
  platform::Ref<platform::Object> HealthBar;
  /// Smoke effect, shown once health is at or below half.
  platform::Ref<platform::Object> SmokeParticle;
  /// The wheel models, hidden at destruction.
  platform::Ref<platform::Object> Wheel;
  /// The rear-view camera toggled by `OnBackCamera`.
  platform::Ref<platform::Object> BackCameraObject;
  /// Whether the rear view shows.
  bool isBackCameraOn = false;

private:
  /// The level controller, looked up by type each time the component is enabled.
  platform::Ref<play::GameManagerScript> gm;
  /// The car controller on this object, looked up each time the component is enabled; empty when
  /// the vehicle has none (bikes, bicycles).
  platform::Ref<platform::CarController> vehicleController;

public:
  /// On an enemy: whether ramming the player hurts the player.
  EnemyAi ActionAfterHit = EnemyAi::Attack;

private:
  /// Scratch value for the bar's scale.
  platform::Vec3 pos{0, 0, 0};

public:
  /// The player's HUD health bar; its fill shows `currentHealth / 100`, held within 0..1.
  platform::Ref<platform::Image> fuelbar;
  /// Effect shown, and its particle emitter played, when health is refilled.
  platform::Ref<platform::Object> PartilcesRevival;
  /// The level's kill count at which `NoOfKilled` fires.
  int NoKilled = 0;
  /// Fired when this enemy is destroyed (last of the three kill events).
  TriggerEvents ThisKilled;
  /// Fired when this kill makes the level's kill count equal its enemy total.
  TriggerEvents AllKilled;
  /// Fired when this kill makes the level's kill count equal `NoKilled`.
  TriggerEvents NoOfKilled;
  /// The grace period after a handled hit on the player runs (5 s, see `Damagedelay`).
  bool damageactive = false;

private:
  /// The health pickup touched last.
  platform::Ref<platform::Object> g;
  /// The camera director a hit on the player switched off, switched on again when the grace ends.
  platform::Ref<platform::CameraDirector> heldDirector_;

public:
  /// Takes `damage` off the health. An enemy updates its bar and smoke and is destroyed below 0
  /// (layer 19, its "Collider" child hidden, the kill counted and reported, its drivers and this
  /// component switched off, `HideCar`). The player, outside the grace period, loses `damage` a
  /// second time, updates the HUD bar, fails the level below 0 and starts a grace period; inside
  /// it, and for other tags, only the first subtraction happens.
  void Damage(float damage);
  /// Back to `startingHealth`: HUD bar at `startingHealth / 100`, smoke hidden, the revival effect
  /// shown and played.
  void RestoreHealth();
  /// Ends the grace period; reached by the delayed call a handled player hit schedules.
  void Damagedelay();
  /// Hides the pickup touched last (a delayed call 1 s after the touch).
  void HealthDeactive();
  /// Shows the pickup touched last again (a delayed call 10 s after the touch).
  void HealtheActive();
  /// The destruction sequence: with health below 0, health to 0, the intact model hidden and,
  /// 0.1 s later, the wreck shown; 3 s more, then an enemy is removed (the player's wreck stays).
  platform::Sequence HideCar();
  /// Toggles the rear view; the radar on this object is on exactly while the rear view is off.
  void OnBackCamera();
  /// Puts a destroyed vehicle back: half health, intact model shown, wreck and smoke hidden,
  /// upright, 3 units higher, body not kinematic. The enabled flag, HUD bar, wheels and grace
  /// period are left as they are.
  void reSpawnPlayerCar();
  /// Adds 30 % of the current health, at most up to `startingHealth`; the HUD bar is not touched.
  void UpdateHealth();

  /// Each enabling: finds the level controller and this object's car controller.
  void onEnable() override;
  /// When the scene starts it: full health.
  void onStart() override;
  /// A trigger entered: health pickups ("Health"), explosives ("Explosive") and the goal
  /// ("CompleteTag"), each checked on its own.
  void onTriggerEnter(platform::Object& other) override;
  /// A contact: the player is rammed by attacking enemies and runs its car's overturn check;
  /// "Props" are removed 7 s later; "Explosive" costs 300.
  void onContact(const platform::Collision& collision) override;

  /// The level controller found at the last enabling (empty without one).
  play::GameManagerScript* levelController() const;
  /// The car controller found at the last enabling (empty without one).
  platform::CarController* carController() const;
  /// The pickup touched last (empty before the first).
  platform::Object* lastPickup() const;

  static void reflect(platform::TypeBuilder<HealthScript>& t);

private:
  /// `currentHealth / startingHealth`; 0 when `startingHealth` is 0, so a designer's missing full
  /// health cannot put a NaN into the bar's scale.
  float healthRatio() const;
  void setHudBar(float fill);
  void destroyEnemy();
  void destroyPlayer();
};

}  // namespace vehicles
