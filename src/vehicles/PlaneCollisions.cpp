#include "vehicles/PlaneCollisions.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "play/GameManagerScript.h"

namespace vehicles {

namespace {

/// The level controller the plane reports to sits on the object of this name.
constexpr const char* levelHostName = "GameManagerHost";

void show(const platform::Ref<platform::Object>& o, bool active) {
  // Panels and markers the designer left out are skipped; the mission goes on without them.
  if (platform::Object* obj = o.get()) obj->setActive(active);
}

}  // namespace

play::GameManagerScript* PlaneCollisions::levelHost() {
  platform::Object* host = engine().findByName(levelHostName);
  auto* gm = host ? host->getComponent<play::GameManagerScript>() : nullptr;
  if (!gm && !missingHostLogged_) {
    // Once: the wrong runway asks every step, and one line says all there is to say.
    missingHostLogged_ = true;
    engine().log().write("PlaneCollisions: no active object named \"GameManagerHost\" with a GameManagerScript; the "
                         "plane cannot end the level");
  }
  return gm;
}

void PlaneCollisions::startOnHost(const char* sequence) {
  if (play::GameManagerScript* gm = levelHost()) gm->startSequence(sequence);
}

void PlaneCollisions::setHold(float fill) {
  hold_ = std::clamp(fill, 0.0f, 1.0f);
  if (platform::Image* bar = parkingSplash.get()) bar->fillAmount = hold_;
}

void PlaneCollisions::releaseCamera() {
  platform::Object* camera = MCamera.get();
  if (!camera) return;
  // The main camera is placed by whichever rig it carries: a follow camera of its own, or the
  // director showing the live virtual camera.
  if (auto* follow = camera->getComponent<platform::FollowCamera>()) follow->target = nullptr;
  if (auto* own = camera->getComponent<platform::VirtualCamera>()) own->Follow = nullptr;
  if (auto* director = camera->getComponent<platform::CameraDirector>())
    if (platform::VirtualCamera* live = director->liveCamera()) live->Follow = nullptr;
}

void PlaneCollisions::onFrame() {
  const auto* body = getComponent<platform::Rigidbody>();
  planeVelocity = body ? glm::length(body->velocity()) : 0.0f;
}

void PlaneCollisions::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("briefpoint") || briefshow) return;
  show(MidBriefPanel, true);
  show(FalseRadarpoint, false);
  show(RunwayRadarObject, true);
  engine().time().setTimeScale(0);
  briefshow = true;
}

void PlaneCollisions::onTriggerStay(platform::Object& other) {
  if (other.compareTag("Runway")) {
    if (planeVelocity >= holdSpeed) return;
    // Inside a physics step the frame's time is the step's: the hold fills at `holdRate` per second.
    setHold(hold_ + static_cast<float>(engine().time().fixedDeltaTime()) * holdRate);
    if (hold_ != 1.0f) return;
    other.setActive(false);
    startOnHost("LevelComplete");
    setHold(0.0f);
    return;
  }
  if (other.compareTag("FalseRunway")) {
    show(LFailWrong, true);
    if (play::GameManagerScript* gm = levelHost()) gm->FailLevel("Wrong runway");
  }
}

void PlaneCollisions::onTriggerExit(platform::Object& other) {
  if (other.compareTag("Runway")) setHold(0.0f);
}

void PlaneCollisions::onContact(const platform::Collision& collision) {
  platform::Object* other = collision.other.get();
  if (other && other->compareTag("Bullet")) return;
  if (planeVelocity <= crashSpeed) return;
  if (other) engine().log().write(other->name());
  engine().log().write("PlaneHit");
  releaseCamera();
  show(explosionParticle, true);
  if (auto* audio = getComponent<platform::AudioSource>(); audio && !explosionSound.empty())
    audio->playOneShot(explosionSound);
  if (play::GameManagerScript* gm = levelHost()) gm->FailLevel("Crashed");
}

void PlaneCollisions::reflect(platform::TypeBuilder<PlaneCollisions>& t) {
  using P = PlaneCollisions;
  t.field("explosionParticle", &P::explosionParticle)
      .field("explosionSound", &P::explosionSound)
      .field("planeVelocity", &P::planeVelocity)
      .field("parkingSplash", &P::parkingSplash)
      .field("briefshow", &P::briefshow)
      .field("MidBriefPanel", &P::MidBriefPanel)
      .field("FalseRadarpoint", &P::FalseRadarpoint)
      .field("RunwayRadarObject", &P::RunwayRadarObject)
      .field("LFailWrong", &P::LFailWrong)
      .field("MCamera", &P::MCamera);
}

}  // namespace vehicles
