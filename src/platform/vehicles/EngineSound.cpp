#include "platform/vehicles/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/MotorbikeController.h"
#include "platform/vehicles/PlaneController.h"

namespace platform {

namespace {
constexpr float planeTopSpeed = 200.0f;  // km/h
constexpr float metresPerSecondToKmh = 3.6f;

float share(float value, float top) { return top > 0.0f ? std::clamp(std::abs(value) / top, 0.0f, 1.0f) : 0.0f; }
}  // namespace

const EngineSound::Parts& EngineSound::parts() const {
  if (partsAt_ != engine().structureVersion()) {
    parts_ = {getComponent<AudioSource>(), getComponent<CarController>(), getComponent<MotorbikeController>(),
              getComponent<PlaneController>()};
    partsAt_ = engine().structureVersion();
  }
  return parts_;
}

EngineSound::Load EngineSound::load() const {
  Load l;
  const auto top = [this](float controllerTop) { return topSpeed > 0.0f ? topSpeed : controllerTop; };
  const Parts& p = parts();
  if (const auto* car = p.car; car && car->enabled()) {
    l.throttle = std::clamp(std::abs(car->throttleInput), 0.0f, 1.0f);
    l.speed = share(car->speed(), top(car->maxSpeed));
  } else if (const auto* bike = p.bike; bike && bike->enabled()) {
    l.throttle = std::clamp(std::max(std::abs(bike->accelForward), std::abs(bike->accelReverse)), 0.0f, 1.0f);
    l.speed = share(bike->speed(), top(bike->maxSpeed));
  } else if (const auto* plane = p.plane; plane && plane->enabled()) {
    l.throttle = std::clamp(plane->throttle, 0.0f, 1.0f);
    l.speed = share(plane->forwardSpeed() * metresPerSecondToKmh, top(planeTopSpeed));
  }
  return l;
}

float EngineSound::targetPitch(Load l) const {
  const float speed = std::clamp(l.speed, 0.0f, 1.0f);
  const float throttle = std::clamp(l.throttle, 0.0f, 1.0f);
  // Within a gear the revs climb from a third of the way up to the top, and drop at each shift;
  // the gears themselves climb too, so the top gear sings highest.
  const int n = std::max(1, gears);
  const float position = speed * static_cast<float>(n);
  // The cap at n - 1 keeps top speed in the last gear: with 4 gears, speed 1 gives position 4,
  // gear 3 and full revs instead of another drop.
  const float gear = std::min(std::floor(position), static_cast<float>(n - 1));
  const float revs = n == 1 ? speed : (1.0f / 3.0f) + (2.0f / 3.0f) * std::clamp(position - gear, 0.0f, 1.0f);
  // With 4 gears, speed 0.5 has just shifted: revs are 1/3 and climb is about 0.41, against nearly
  // 0.78 just before. The min term fades the revs in from 0 through first gear, so the pitch
  // starts at idle.
  const float climb = n == 1 ? speed : 0.45f * speed + 0.55f * revs * std::min(1.0f, position);
  // An open throttle revs the engine even at a standstill.
  const float rise = std::max(climb, 0.35f * throttle);
  return idlePitch + (topPitch - idlePitch) * std::clamp(rise, 0.0f, 1.0f);
}

float EngineSound::targetVolume(Load l) const {
  // Speed alone counts for at most 0.4, so coasting at top speed with volumes 0.25 and 0.6 settles
  // at 0.39.
  const float work = std::max(std::clamp(l.throttle, 0.0f, 1.0f), 0.4f * std::clamp(l.speed, 0.0f, 1.0f));
  return idleVolume + (fullVolume - idleVolume) * work;
}

void EngineSound::onFrame() {
  AudioSource* s = source ? source.get() : parts().source;
  if (!s) return;
  const Load l = load();
  const float dt = static_cast<float>(engine().time().unscaledDeltaTime());
  const float k = 1.0f - std::exp(-std::max(0.0f, response) * dt);
  s->setPitch(s->pitch() + (targetPitch(l) - s->pitch()) * k);
  s->setVolume(s->volume() + (targetVolume(l) - s->volume()) * k);
}

void EngineSound::reflect(TypeBuilder<EngineSound>& t) {
  t.field("source", &EngineSound::source)
      .field("idlePitch", &EngineSound::idlePitch)
      .field("topPitch", &EngineSound::topPitch)
      .field("idleVolume", &EngineSound::idleVolume)
      .field("fullVolume", &EngineSound::fullVolume)
      .field("gears", &EngineSound::gears)
      .field("topSpeed", &EngineSound::topSpeed)
      .field("response", &EngineSound::response);
}

}  // namespace platform
