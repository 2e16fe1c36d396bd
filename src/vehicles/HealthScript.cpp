/*
 * Keeps a vehicle's health and turns its loss into smoke, a wreck and level results. Contacts and
 * triggers feed Damage, which branches on the object's tag. Health below 0 while enabled leads to
 * destroyEnemy or destroyPlayer; both clear the enabled flag, so later damage does not destroy the
 * vehicle again, and start HideCar to swap the models. The level and car controllers come from
 * onEnable, and steps that need an absent one are skipped.
 */
#include "vehicles/HealthScript.h"

#include <algorithm>

#include <fmt/format.h>

#include "combat/RadarSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/vehicles/CarAI.h"
#include "platform/vehicles/CarController.h"
#include "play/GameManagerScript.h"
#include "vehicles/EnemyDamage.h"

namespace vehicles {

namespace {

/// Wrecks go to the layer "DeadEnemy", which the physics settings keep from hitting one another.
constexpr int deadEnemyLayer = 19;
/// What an explosive costs, by trigger or by contact, and what an overturn costs.
constexpr float explosiveDamage = 300.0f;
/// How long a handled hit on the player protects it from the doubled damage.
constexpr double gracePeriod = 5.0;

void show(const platform::Ref<platform::Object>& o, bool active) {
  // Missing models and effects are the scene's fault; the rules go on without them.
  if (platform::Object* obj = o.get()) obj->setActive(active);
}

// An object without a rigid body counts as standing still, so onContact treats such an enemy as
// the slower party and charges the player 5.
float bodySpeed(const platform::Object* o) {
  const platform::Rigidbody* rb = o ? o->getComponent<platform::Rigidbody>() : nullptr;
  return rb ? glm::length(rb->velocity()) : 0.0f;
}

}  // namespace

play::GameManagerScript* HealthScript::levelController() const { return gm.get(); }

platform::CarController* HealthScript::carController() const { return vehicleController.get(); }

platform::Object* HealthScript::lastPickup() const { return g.get(); }

float HealthScript::healthRatio() const { return startingHealth != 0.0f ? currentHealth / startingHealth : 0.0f; }

void HealthScript::setHudBar(float fill) {
  // Health below 0 would give a negative fill and a full health of 150 would give 1.5; the clamp
  // holds them at 0 and 1.
  if (platform::Image* bar = fuelbar.get()) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void HealthScript::onEnable() {
  gm = engine().findByType<play::GameManagerScript>();
  vehicleController = getComponent<platform::CarController>();
}

void HealthScript::onStart() { currentHealth = startingHealth; }

// For a player at 100 outside the grace period, Damage(5) leaves 90; another Damage(5) within the
// next five seconds leaves 85.
void HealthScript::Damage(float damage) {
  currentHealth -= damage;
  platform::Object& self = object();
  if (self.compareTag("Enemy")) {
    engine().log().write(fmt::format("DamageDoneEnemy{}", damage));
    if (platform::Object* bar = HealthBar.get()) {
      // The scale is read first so that only z changes: 40 of 100 health sets z to 0.4, while x
      // and y keep their values.
      pos = bar->transform().localScale();
      pos.z = healthRatio();
      bar->transform().setLocalScale(pos);
    }
    // Exactly 0 health is not yet destruction. The enabled test keeps a wreck, which can still
    // take damage, from being counted as a second kill.
    if (currentHealth < 0 && enabled()) destroyEnemy();
    else if (healthRatio() <= 0.5f) show(SmokeParticle, true);
  } else if (self.compareTag("Player") && !damageactive) {
    engine().log().write(fmt::format("DamageDonePlayer{}", damage));
    currentHealth -= damage;
    setHudBar(currentHealth / 100.0f);
    if (currentHealth < 0 && enabled()) destroyPlayer();
    else if (healthRatio() <= 0.5f) show(SmokeParticle, true);
    damageactive = true;
    invoke("Damagedelay", gracePeriod);
    if (auto* director = engine().findByType<platform::CameraDirector>()) {
      // Remembered only if it was on, so a director that something else had switched off is not
      // switched on when the grace period ends.
      if (director->enabled()) heldDirector_ = director;
      director->setEnabled(false);
    }
  }
}

void HealthScript::destroyEnemy() {
  platform::Object& self = object();
  self.setLayer(deadEnemyLayer);
  if (platform::Object* collider = self.findChild("Collider")) collider->setActive(false);
  // The level controller may complete the level on this kill; the events below still fire.
  play::GameManagerScript* controller = gm.get();
  // Has to run before the comparisons of EnemiesKilled below, so that they see the count this call
  // leaves.
  if (controller) controller->IncreamentEnemies();
  show(HealthBar, false);
  if (platform::CarController* car = vehicleController.get()) car->setEnabled(false);
  if (auto* ai = getComponent<platform::CarAI>()) ai->setEnabled(false);
  if (auto* dents = getComponent<EnemyDamage>()) dents->setEnabled(false);
  // Cleared before the kill events, so a callback that damages this vehicle cannot destroy it a
  // second time.
  setEnabled(false);
  show(Wheel, false);
  startSequence(HideCar(), "HideCar");
  // Fetched again because the calls in between may have changed what the handle yields. With a
  // total of 5 and NoKilled also 5, the fifth kill fires AllKilled first, then NoOfKilled.
  if ((controller = gm.get())) {
    if (controller->EnemiesKilled == controller->Total_Enemies) AllKilled.invoke();
    if (controller->EnemiesKilled == NoKilled) NoOfKilled.invoke();
  }
  ThisKilled.invoke();
}

// Unlike an enemy, the player keeps its layer and its collider child and fires no kill events; the
// failure is reported last, after the wreck swap has been started.
void HealthScript::destroyPlayer() {
  if (platform::CarController* car = vehicleController.get()) car->setEnabled(false);
  setEnabled(false);
  show(Wheel, false);
  startSequence(HideCar(), "HideCar");
  if (play::GameManagerScript* controller = gm.get()) controller->FailLevel("Wrecked");
}

void HealthScript::RestoreHealth() {
  currentHealth = startingHealth;
  setHudBar(startingHealth / 100.0f);
  show(SmokeParticle, false);
  show(PartilcesRevival, true);
  if (platform::Object* effect = PartilcesRevival.get())
    if (auto* emitter = effect->getComponent<platform::ParticleEmitter>()) emitter->Play();
}

// The hit holds the camera still for the grace period; once it is over the camera follows the
// car again (left off, it would watch the empty road for the rest of the level).
void HealthScript::Damagedelay() {
  damageactive = false;
  if (platform::CameraDirector* director = heldDirector_.get()) director->setEnabled(true);
  // Emptied so that a later hit which finds the director already off has nothing to switch back
  // on.
  heldDirector_.reset();
}

void HealthScript::HealthDeactive() { show(g, false); }

void HealthScript::HealtheActive() { show(g, true); }

platform::Sequence HealthScript::HideCar() {
  // Run with health at 0 or above, the sequence skips the model swap, yet an enemy is still
  // removed after the 3 s wait.
  if (currentHealth < 0) {
    currentHealth = 0;
    show(NotDestroyedObjects, false);
    co_await platform::waitScaled(0.1);
    show(destroyedObjects, true);
  }
  co_await platform::waitScaled(3.0);
  // The player's wreck stays for the failure screen. The engine keeps no asset cache, so removing
  // the enemy is all there is to release.
  if (object().compareTag("Enemy")) engine().destroy(object());
}

void HealthScript::OnBackCamera() {
  auto* radar = getComponent<combat::RadarSystem>();
  if (isBackCameraOn) {
    show(BackCameraObject, false);
    if (radar) radar->setEnabled(true);
    isBackCameraOn = false;
  } else {
    show(BackCameraObject, true);
    if (radar) radar->setEnabled(false);
    isBackCameraOn = true;
  }
}

void HealthScript::reSpawnPlayerCar() {
  // Half health already meets the smoke threshold, so the smoke hidden below returns with the next
  // hit that Damage handles in full.
  currentHealth = startingHealth * 0.5f;
  show(NotDestroyedObjects, true);
  show(destroyedObjects, false);
  show(SmokeParticle, false);
  platform::Transform& t = transform();
  // The identity rotation, w first: the heading is reset along with roll and pitch.
  t.setRotation(platform::Quat(1, 0, 0, 0));
  t.setPosition(t.position() + platform::Vec3(0, 3, 0));
  if (auto* rb = getComponent<platform::Rigidbody>()) rb->isKinematic = false;
}

void HealthScript::UpdateHealth() {
  // The gain follows the current health, not the full one. With a full health of 100, 50 becomes
  // 65, 90 reaches 117 and is cut to 100, and 0 stays 0.
  currentHealth += currentHealth * 0.3f;
  currentHealth = std::min(currentHealth, startingHealth);
}

void HealthScript::onTriggerEnter(platform::Object& other) {
  // A vehicle at exactly full health leaves the pickup in place for later.
  if (other.compareTag("Health") && currentHealth != startingHealth) {
    RestoreHealth();
    // Stored before the two delayed calls, which act on it: the pickup disappears 1 s after the
    // touch and is back 9 s after that.
    g = &other;
    invoke("HealthDeactive", 1.0);
    invoke("HealtheActive", 10.0);
    if (auto* sound = other.getComponent<platform::AudioSource>(); sound && !sound->isPlaying()) sound->play();
  }
  if (other.compareTag("Explosive")) {
    if (object().compareTag("Enemy"))
      if (play::GameManagerScript* controller = gm.get()) controller->CameraActive = false;
    // Switched off before the damage is dealt, so the same explosive does not go on triggering.
    other.setActive(false);
    // The player outside the grace period pays this twice, 600 in all.
    Damage(explosiveDamage);
  }
  if (other.compareTag("CompleteTag")) {
    if (play::GameManagerScript* controller = gm.get()) {
      if (auto* animator = controller->getComponent<platform::Animator>()) animator->Play("Complete");
      // Hosted here, so the completion ends with this vehicle.
      startSequence(controller->LevelComplete(), "LevelComplete");
    }
  }
}

void HealthScript::onContact(const platform::Collision& collision) {
  platform::Object* other = collision.other.get();
  if (!other) return;
  // The body's object carries the health; the collider that touched may sit on a child of it.
  platform::Object* otherBody = collision.otherBody ? collision.otherBody.get() : other;
  if (object().compareTag("Player")) {
    if (other->compareTag("Enemy")) {
      // Only an enemy whose health component is found, on the body's object or on the touched one,
      // can hurt the player here.
      const HealthScript* enemy = otherBody->getComponent<HealthScript>();
      if (!enemy && otherBody != other) enemy = other->getComponent<HealthScript>();
      if (enemy && enemy->ActionAfterHit == EnemyAi::Attack) {
        // Being run into while nearly standing hurts less than driving into the enemy.
        const float damage = bodySpeed(otherBody) > 5.0f && bodySpeed(&object()) < 5.0f ? 3.0f : 5.0f;
        // An enemy at speed 8 meeting a player at 2 passes 3; with both at 8 it passes 5. Damage
        // doubles these outside the grace period, to 6 and 10.
        Damage(damage);
      }
    }
    // Asked on every contact of the player, whatever was touched, because the overturn time is
    // summed over contacts. CarDamageController's version can call back into Damage on this
    // component with 300.
    if (platform::CarController* car = vehicleController.get()) car->ResetCar();
  }
  if (other->compareTag("Props")) engine().destroy(*other, 7.0);
  if (other->compareTag("Explosive")) Damage(explosiveDamage);
}

void HealthScript::reflect(platform::TypeBuilder<HealthScript>& t) {
  using H = HealthScript;
  t.field("startingHealth", &H::startingHealth)
      .readOnly("currentHealth", &H::currentHealth)
      .field("destroyedObjects", &H::destroyedObjects)
      .field("NotDestroyedObjects", &H::NotDestroyedObjects)
      .field("HealthBar", &H::HealthBar)
      .field("SmokeParticle", &H::SmokeParticle)
      .field("Wheel", &H::Wheel)
      .field("BackCameraObject", &H::BackCameraObject)
      .readOnly("isBackCameraOn", &H::isBackCameraOn)
      .readOnly("gm", &H::gm)
      .readOnly("vehicleController", &H::vehicleController)
      .field("ActionAfterHit", &H::ActionAfterHit)
      .readOnly("pos", &H::pos)
      .field("fuelbar", &H::fuelbar)
      .field("PartilcesRevival", &H::PartilcesRevival)
      .field("NoKilled", &H::NoKilled)
      .field("ThisKilled", &H::ThisKilled)
      .field("AllKilled", &H::AllKilled)
      .field("NoOfKilled", &H::NoOfKilled)
      .readOnly("damageactive", &H::damageactive)
      .readOnly("g", &H::g);
  // Damagedelay, HealthDeactive and HealtheActive are also scheduled through invoke by these same
  // strings, so a rename has to change both places.
  t.op("Damage", &H::Damage)
      .op("RestoreHealth", &H::RestoreHealth)
      .op("Damagedelay", &H::Damagedelay)
      .op("HealthDeactive", &H::HealthDeactive)
      .op("HealtheActive", &H::HealtheActive)
      .op("OnBackCamera", &H::OnBackCamera)
      .op("reSpawnPlayerCar", &H::reSpawnPlayerCar)
      .op("UpdateHealth", &H::UpdateHealth)
      .sequence("HideCar", &H::HideCar);
}

}  // namespace vehicles
