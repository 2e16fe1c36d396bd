#include "vehicles/CarDamageController.h"

#include <fmt/format.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/HealthScript.h"

namespace vehicles {

namespace {

/// The speed value (km/h) from which the player's own speed sets the damage of a hit.
constexpr float rammingSpeed = 2.0f;
/// Time overturned, summed over contacts, after which the car is destroyed.
constexpr float overturnTime = 0.01f;
/// What an overturn costs: enough to destroy any car.
constexpr float overturnDamage = 300.0f;

float bodySpeed(const platform::Object* o) {
  const platform::Rigidbody* rb = o ? o->getComponent<platform::Rigidbody>() : nullptr;
  return rb ? glm::length(rb->velocity()) : 0.0f;
}

}  // namespace

void CarDamageController::ResetCar() {
  if (!automaticReset) return;
  const float roll = rollAngle();
  if (!(roll > 60.0f && roll < 300.0f) || resetDone) return;
  resetTimer += lastFrameTime();
  engine().log().write(fmt::format("Phatjashoru{}", resetTimer));
  if (resetTimer < overturnTime) return;
  engine().log().write("Phatja");
  if (auto* health = getComponent<HealthScript>()) health->Damage(overturnDamage);
  resetTimer = 0.0f;
  resetDone = true;
}

void CarDamageController::onHardContact(const platform::Collision& collision) {
  if (!object().compareTag("Player")) return;
  if (platform::Object* other = collision.other.get(); other && other->compareTag("Enemy")) {
    // The health and the body sit on the enemy's own object; the collider that touched may be on
    // its child "Collider".
    platform::Object* enemy = collision.otherBody ? collision.otherBody.get() : other;
    HealthScript* health = other->getComponent<HealthScript>();
    if (!health && enemy) health = enemy->getComponent<HealthScript>();
    if (health) {
      if (speed() >= rammingSpeed) health->Damage(2.0f * bodySpeed(&object()));
      else health->Damage(2.5f * bodySpeed(enemy));
    }
  }
  platform::CarController::onHardContact(collision);
}

void CarDamageController::reflect(platform::TypeBuilder<CarDamageController>& t) {
  // The package's settings, as the package registers them, so a scene sets them the same way.
  reflectBase(t);
}

}  // namespace vehicles
