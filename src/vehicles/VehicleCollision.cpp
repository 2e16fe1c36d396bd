#include "vehicles/VehicleCollision.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "platform/anim/Animator.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/FollowPose.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/vehicles/MotorbikeController.h"
#include "play/GameManagerScript.h"
#include "props/LookAt.h"
#include "props/followplane.h"

namespace vehicles {

using platform::Object;

namespace {

void setActive(Object* o, bool active) {
  if (o) o->setActive(active);
}

template <class T>
void setActive(const platform::Ref<T>& ref, bool active) {
  if constexpr (std::is_base_of_v<platform::Component, T>) {
    if (T* c = ref.get()) c->object().setActive(active);
  } else {
    setActive(ref.get(), active);
  }
}

/// The object that carries a motorbike's rider animation, or null.
Object* riderOf(const platform::MotorbikeController* bike) {
  if (!bike) return nullptr;
  platform::Animator* rider = bike->rider.get();
  return rider ? &rider->object() : nullptr;
}

/// Progress this close below 1 is full: a sum of steps of a quarter of the step length lands a
/// rounding error short of 1 after exactly four seconds.
constexpr float fullTolerance = 1e-4f;

}  // namespace

platform::Rigidbody* VehicleCollision::body() const { return getComponent<platform::Rigidbody>(); }

float VehicleCollision::speed() const {
  const platform::Rigidbody* rb = body();
  return rb ? glm::length(rb->velocity()) : 0.0f;
}

void VehicleCollision::onPhysicsStep() { speedIntoStep_ = speed(); }

// Switched off, it runs no steps: only its speed at the moment counts for its contacts.
void VehicleCollision::onDisable() { speedIntoStep_ = 0.0f; }

void VehicleCollision::showHitPoints() {
  if (platform::Text* text = HPText.get()) text->text = fmt::format("HP: {}", HP);
  if (platform::Image* bar = fuelbar.get()) bar->fillAmount = std::clamp(static_cast<float>(HP) * 0.5f / 100.0f, 0.0f, 1.0f);
}

void VehicleCollision::knockDown(Object& character) {
  if (auto* animator = character.getComponentInChildren<platform::Animator>()) animator->SetBool("Dead", true);
  if (auto* agent = character.getComponent<platform::NavAgent>()) agent->speed = 0.0f;
  if (auto* capsule = character.getComponent<platform::CapsuleCollider>()) capsule->setEnabled(false);
}

void VehicleCollision::onContact(const platform::Collision& collision) {
  Object* other = collision.other.get();
  if (!other) return;
  // The step that brought the contact has already slowed the vehicle by the impact; what counts is
  // how fast it hit.
  const float hitSpeed = std::max(speed(), speedIntoStep_);
  play::GameManagerScript* gm = gameManager.get();

  if (!other->compareTag("Trailer") && applydamage && hitSpeed > damageSpeed) {
    // Hit points only fall, and a wreck has none: the count stops at 0 (it cannot wrap below).
    HP = HP > contactDamage ? HP - contactDamage : 0;
    showHitPoints();
    if (HP == 0) {
      setActive(totalledSplash, true);
      if (gm) gm->FailLevel("Wrecked");
    }
  }
  if (other->compareTag("soldier") && hitSpeed > knockDownSpeed) knockDown(*other);
  if (other->compareTag("Customer") && hitSpeed > knockDownSpeed) {
    knockDown(*other);
    setActive(killedpanel, true);
    if (gm) gm->FailLevel("Ran someone over");
  }
}

void VehicleCollision::onTriggerEnter(Object& other) {
  play::GameManagerScript* gm = gameManager.get();
  if (other.compareTag("Water") && gm) gm->FailLevel("In the water");
  if ((other.compareTag("Target") || other.compareTag("CompleteTag")) && gm) gm->allowTimer = false;
  if (other.compareTag("endtrigger")) setActive(Endtrigger, false);
  props::LookAt* pointer = arrow.get();
  if (other.compareTag("point1")) {
    setActive(FollowP1, false);
    setActive(FollowP2, true);
    if (pointer) pointer->i = 1;
  }
  if (other.compareTag("point2")) {
    setActive(FollowP2, false);
    setActive(FollowP3, true);
    if (pointer) pointer->i = 2;
  }
  if (other.compareTag("point3")) {
    setActive(FollowP3, false);
    setActive(target, true);
    if (pointer) pointer->i = 3;
  }
}

void VehicleCollision::setProgress(float amount) {
  if (platform::Image* splash = parkingSplash.get()) splash->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

bool VehicleCollision::fill() {
  platform::Image* splash = parkingSplash.get();
  if (!splash) return false;
  // Zones are held for a span of game time, counted in physics steps (a frame may run several
  // steps or none).
  float amount = std::clamp(splash->fillAmount, 0.0f, 1.0f) +
                 static_cast<float>(engine().time().fixedDeltaTime()) * fillRate;
  if (amount >= 1.0f - fullTolerance) amount = 1.0f;
  setProgress(amount);
  return splash->fillAmount == 1.0f;
}

void VehicleCollision::onTriggerStay(Object& other) {
  play::GameManagerScript* gm = gameManager.get();
  if (other.compareTag("Target") && speed() < holdSpeed && !trigcompleted && fill()) {
    OnTrg.invoke();
    trigcompleted = true;
    if (gm) gm->allowTimer = true;
    if (gm && gm->currentPickup < gm->Pickups) handOver(other);
  }
  if (other.compareTag("CompleteTag") && speed() < holdSpeed && fill()) {
    setActive(target2, false);
    if (gm) gm->startSequence("LevelComplete");
    setProgress(0.0f);
  }
}

void VehicleCollision::onTriggerExit(Object& other) {
  setProgress(0.0f);
  if (other.compareTag("Target") || other.compareTag("CompleteTag"))
    if (play::GameManagerScript* gm = gameManager.get()) gm->allowTimer = true;
}

void VehicleCollision::handOver(Object& zone) {
  play::GameManagerScript& gm = *gameManager.get();
  // The level's list names the vehicles to come; a count beyond it, or a vehicle gone from the
  // scene, leaves this one the last.
  const int next = gm.currentPickup + 1;
  Object* v = next >= 0 && static_cast<std::size_t>(next) < gm.Vehicles.size() ? gm.Vehicles[static_cast<std::size_t>(next)].get()
                                                                             : nullptr;
  if (!v) {
    engine().log().write(fmt::format("VehicleCollision: Pickups is {} but the level has no vehicle {} to hand over to",
                                     gm.Pickups, next));
    return;
  }
  gm.currentPickup = next;

  if (platform::Rigidbody* rb = body()) rb->drag = 1000.0f;
  v->setActive(true);
  if (auto* rb = v->getComponent<platform::Rigidbody>()) {
    rb->drag = 0.0f;
    rb->useGravity = true;
  }

  // This vehicle stays parked in the zone for good.
  zone.setActive(false);
  setActive(target2, true);

  if (Object* radar = gm.radarCam.get())
    if (auto* follower = radar->getComponent<props::followplane>()) follower->planeTarget = v;
  // Whatever rode with this vehicle (the radar camera's and the HUD radar's pose, the guide arrow)
  // rides with the next one now; this one stays parked, still active.
  for (platform::FollowPose* follower : engine().findAllByType<platform::FollowPose>())
    if (follower->following() == &object()) follower->target = v;

  gm.Vehicle = v;

  auto* nextRules = v->getComponent<VehicleCollision>();
  if (!nextRules) {
    engine().log().write(fmt::format("VehicleCollision: \"{}\" has no VehicleCollision; its cameras and controls are left as they are",
                                     v->name()));
  } else if (nextRules->mycar == VehicleType::Bike) {
    auto* nextBike = v->getComponent<platform::MotorbikeController>();
    platform::MotorbikeCamera* moto = gm.motoCamera.get();
    if (moto) moto->target = v;
    if (mycar == VehicleType::Bike) setActive(riderOf(getComponent<platform::MotorbikeController>()), false);
    setActive(gm.motoCamera, true);
    setActive(gm.carcamera, false);
    // Off a truck onto a bike, the truck's camera must go too, or it keeps filming the parked truck.
    setActive(gm.TruckCamera, false);
    if (moto) moto->controller = nextBike;
    if (nextBike) nextBike->setEnabled(true);
    setActive(riderOf(nextBike), true);
    gm.CurrentBike = nextBike;
    setActive(gm.BikeControls, true);
    setActive(gm.CarControls, false);
  } else {
    if (nextRules->mycar == VehicleType::HeavyTruck) {
      setActive(gm.TruckCamera, true);
      setActive(gm.motoCamera, false);
      setActive(gm.carcamera, false);
    } else {
      setActive(gm.motoCamera, false);
      setActive(gm.carcamera, true);
      setActive(gm.TruckCamera, false);
      if (platform::FollowCamera* cam = gm.carcamera.get()) cam->target = v;
    }
    setActive(gm.BikeControls, false);
    setActive(gm.CarControls, true);
  }

  // The HUD's hit points are the driven vehicle's: the next one's from now on.
  if (nextRules) nextRules->showHitPoints();

  if (props::LookAt* pointer = engine().findByType<props::LookAt>()) {
    if (pointer->target.empty()) pointer->target.resize(1);
    pointer->target[0] = target2;
  }

  setProgress(0.0f);
  setEnabled(false);
}

void VehicleCollision::reflect(platform::TypeBuilder<VehicleCollision>& t) {
  using V = VehicleCollision;
  t.field("gameManager", &V::gameManager)
      .field("HP", &V::HP)
      .field("target2", &V::target2)
      .field("OnTrg", &V::OnTrg)
      .field("arrow", &V::arrow)
      .field("parkingSplash", &V::parkingSplash)
      .field("totalledSplash", &V::totalledSplash)
      .field("HPText", &V::HPText)
      .field("fuelbar", &V::fuelbar)
      .field("Endtrigger", &V::Endtrigger)
      .field("FollowP1", &V::FollowP1)
      .field("FollowP2", &V::FollowP2)
      .field("FollowP3", &V::FollowP3)
      .field("target", &V::target)
      .field("mycar", &V::mycar)
      .field("killedpanel", &V::killedpanel)
      .field("applydamage", &V::applydamage)
      .field("trigcompleted", &V::trigcompleted);
}

}  // namespace vehicles
