/*
 * Moves the emitter to the entering object's x and z, then sets the burst count from the body's
 * speed and plays it.
 */
#include "platform/effects/WaterSplash.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"

namespace platform {

void WaterSplash::onTriggerEnter(Object& other) {
  ParticleEmitter* e = emitter.get();
  if (!e) return;
  // The body may be a child collider of the vehicle: its speed is its Rigidbody's, up the tree.
  const Rigidbody* body = nullptr;
  // The nearest Rigidbody wins, starting with the object itself; without one the speed counts as
  // 0.
  for (Object* o = &other; o && !body; o = o->parent()) body = o->getComponent<Rigidbody>();
  const float speed = body ? glm::length(body->velocity()) : 0.0f;
  const Vec3 at = other.transform().position();
  e->transform().setPosition(Vec3(at.x, e->transform().position().y, at.z));
  // With the defaults, speed 10 gives 20 + 40 = 60 drops, and 25 reaches the cap of 120.
  e->burst = std::min(std::max(0, maxDrops), drops + static_cast<int>(std::lround(speed * dropsPerSpeed)));
  e->Play();
}

void WaterSplash::reflect(TypeBuilder<WaterSplash>& t) {
  t.field("emitter", &WaterSplash::emitter)
      .field("drops", &WaterSplash::drops)
      .field("dropsPerSpeed", &WaterSplash::dropsPerSpeed)
      .field("maxDrops", &WaterSplash::maxDrops);
}

}  // namespace platform
