// A small combat level for the health tests: the level controller (with its animator and a
// driving camera), a camera director, and builders for the player's car and enemy cars with their
// models, bars, effects and drivers, plus a recorder that editor-bound events can call.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerPlatform.h"
#include "combat/registerCombat.h"
#include "platform/TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/vehicles/CarAI.h"
#include "platform/vehicles/DrivingCamera.h"
#include "play/GameManagerScript.h"
#include "play/registerPlay.h"
#include "vehicles/CarDamageController.h"
#include "vehicles/EnemyDamage.h"
#include "vehicles/HealthScript.h"
#include "vehicles/registerVehicles.h"

namespace vehicles::tests {

/// Notes the argument of every call, in call order, into one shared list: the target of the
/// health component's kill events in these tests.
class EventRecorder : public platform::Component {
public:
  std::vector<std::string>* calls = nullptr;
  void Note(std::string what) {
    if (calls) calls->push_back(std::move(what));
  }
  static void reflect(platform::TypeBuilder<EventRecorder>& t) { t.op("Note", &EventRecorder::Note); }
};

/// The platform, play, vehicle and combat types and the recorder, built once per test program.
inline const platform::TypeRegistry& healthTypes() {
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    play::registerPlay(*t);
    vehicles::registerVehicles(*t);
    combat::registerCombat(*t);
    t->add<EventRecorder>("EventRecorder");
    return t;
  }();
  return *types;
}

/// One vehicle with the parts its health component points at.
struct Car {
  platform::Object* object = nullptr;
  HealthScript* health = nullptr;
  platform::Rigidbody* body = nullptr;
  platform::Object* intact = nullptr;
  platform::Object* wreck = nullptr;
  platform::Object* smoke = nullptr;
  platform::Object* wheels = nullptr;
  platform::Object* bar = nullptr;        // enemies: the world-space bar
  platform::Object* collider = nullptr;   // enemies: the child "Collider"
  platform::Image* hudBar = nullptr;      // the player: the HUD bar
  platform::Object* revival = nullptr;    // the player: the refill effect
};

class HealthWorld : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }
  /// Frames of 1/50 s: one physics step each.
  void frames(int n = 1) { run_.frames(n); }
  std::vector<std::string>& log() { return run_.log(); }
  bool logged(const std::string& line) const {
    for (const auto& l : run_.log())
      if (l == line) return true;
    return false;
  }

  /// The level controller, made first so every health component finds it when enabled; it has an
  /// animator and a driving camera, and `totalEnemies` enemies to destroy.
  play::GameManagerScript& level(int totalEnemies = 1) {
    platform::Object& o = engine().createObject("GameManager");
    o.addComponent<platform::Animator>();
    auto& gm = o.addComponent<play::GameManagerScript>();
    gm.Total_Enemies = totalEnemies;
    gm.drivingCamera = &engine().createObject("DrivingCamera").addComponent<platform::DrivingCamera>();
    return gm;
  }

  /// The main camera with its virtual-camera director.
  platform::CameraDirector& director() {
    return engine().createObject("MainCamera").addComponent<platform::CameraDirector>();
  }

  platform::Object& child(platform::Object& parent, std::string name, bool active) {
    platform::Object& o = engine().createObject(std::move(name), &parent);
    o.setActive(active);
    return o;
  }

  /// A vehicle tagged `tag` with a body (no gravity, so velocities stay as set), its models and
  /// smoke, and a health component of `startingHealth`. With `car`, a car controller of the game
  /// (held controls off) sits on it before the health component.
  Car vehicle(const std::string& tag, float startingHealth = 100.0f, bool car = true) {
    Car c;
    c.object = &engine().createObject(tag == "Enemy" ? "EnemyCar" : "PlayerCar");
    c.object->setTag(tag);
    c.body = &c.object->addComponent<platform::Rigidbody>();
    c.body->useGravity = false;
    c.body->mass = 1000;
    if (car) c.object->addComponent<CarDamageController>().useHeldControls = false;
    c.intact = &child(*c.object, "Body", true);
    c.wreck = &child(*c.object, "Wreck", false);
    c.smoke = &child(*c.object, "Smoke", false);
    c.wheels = &child(*c.object, "Wheels", true);
    auto& h = c.object->addComponent<HealthScript>();
    h.startingHealth = startingHealth;
    h.NotDestroyedObjects = c.intact;
    h.destroyedObjects = c.wreck;
    h.SmokeParticle = c.smoke;
    h.Wheel = c.wheels;
    c.health = &h;
    return c;
  }

  /// The player's car, with its HUD bar and refill effect.
  Car player(float startingHealth = 100.0f, bool car = true) {
    Car c = vehicle("Player", startingHealth, car);
    c.hudBar = &engine().createObject("HealthBarHud").addComponent<platform::Image>();
    c.revival = &child(*c.object, "Revival", false);
    c.revival->addComponent<platform::ParticleEmitter>().playOnEnable = false;
    c.health->fuelbar = c.hudBar;
    c.health->PartilcesRevival = c.revival;
    return c;
  }

  /// An enemy car with its AI driver, dents, bar and child "Collider", acting as `ai` after a hit.
  Car enemy(HealthScript::EnemyAi ai = HealthScript::EnemyAi::Attack, float startingHealth = 100.0f) {
    Car c = vehicle("Enemy", startingHealth, true);
    c.object->addComponent<platform::CarAI>();
    c.object->addComponent<EnemyDamage>();
    c.collider = &child(*c.object, "Collider", true);
    c.bar = &child(*c.object, "HealthBar", true);
    c.bar->transform().setLocalScale(platform::Vec3(2, 0.5f, 1));
    c.health->HealthBar = c.bar;
    c.health->ActionAfterHit = ai;
    return c;
  }

  /// A contact of `self` with `other` (as its own body), one point, relative velocity `relative`.
  void contact(platform::Object& self, platform::Object& other, platform::Vec3 relative = platform::Vec3(0, 0, 10)) {
    platform::Collision hit;
    hit.other = &other;
    hit.otherBody = &other;
    hit.contacts.push_back(platform::ContactPoint{self.transform().position(), platform::Vec3(0, 0, 1)});
    hit.relativeVelocity = relative;
    engine().deliverContact(self, hit);
  }

  /// An object tagged `tag` entering `self`'s trigger.
  platform::Object& enter(platform::Object& self, const std::string& tag, const std::string& name = "Thing") {
    platform::Object& o = engine().createObject(name);
    o.setTag(tag);
    engine().deliverTrigger(platform::TriggerPhase::Enter, self, o);
    return o;
  }

  /// A silent audio source on `o` (sources play as soon as they are enabled).
  platform::AudioSource& silentSound(platform::Object& o) {
    auto& sound = o.addComponent<platform::AudioSource>();
    sound.stop();
    return sound;
  }

  /// A recorder writing into `calls_`, and an event binding that notes `what` on it.
  platform::EventBinding note(const std::string& what) {
    if (!recorder_) {
      recorder_ = &engine().createObject("Recorder").addComponent<EventRecorder>();
      recorder_->calls = &calls_;
    }
    return platform::EventBinding{&recorder_->object(), "EventRecorder", "Note", platform::Arg(what)};
  }

  platform::tests::TestEngine run_{{.types = &healthTypes(), .tempContent = false, .fps = 50}};
  EventRecorder* recorder_ = nullptr;
  std::vector<std::string> calls_;
};

}  // namespace vehicles::tests
