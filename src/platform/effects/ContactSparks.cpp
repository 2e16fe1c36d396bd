/*
 * Turns a contact into a particle burst once it has passed the emitter, cooldown and speed checks,
 * placing and sizing the burst before playing it.
 */
#include "platform/effects/ContactSparks.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleEmitter.h"

namespace platform {

void ContactSparks::onContact(const Collision& collision) {
  ParticleEmitter* e = emitter.get();
  if (!e || collision.contacts.empty()) return;
  const double now = engine().time().time();
  if (now - last_ < cooldown) return;
  const ContactPoint& c = collision.contacts.front();
  const float closing = std::abs(glm::dot(collision.relativeVelocity, c.normal));
  // A minSpeed of zero or less turns the sparks off, which also keeps the division below from a
  // zero divisor.
  if (closing < minSpeed || minSpeed <= 0) return;
  // Set only past the checks, so a weak contact does not start the cooldown.
  last_ = now;
  // The sparks fly off the surface that was hit, back towards this body.
  Vec3 n = glm::length(c.normal) > 0 ? glm::normalize(c.normal) : Vec3(0, 1, 0);
  if (glm::dot(n, transform().position() - c.point) < 0) n = -n;
  e->transform().setPosition(c.point + n * 0.05f);
  e->transform().setRotation(glm::rotation(Vec3(0, 1, 0), n));
  // With the defaults, closing at 9 gives 16 * 1.5 = 24 sparks, and from 24 upwards 64.
  e->burst = static_cast<int>(std::lround(sparks * std::min(4.0f, closing / minSpeed)));
  e->Play();
}

void ContactSparks::reflect(TypeBuilder<ContactSparks>& t) {
  t.field("emitter", &ContactSparks::emitter)
      .field("minSpeed", &ContactSparks::minSpeed)
      .field("sparks", &ContactSparks::sparks)
      .field("cooldown", &ContactSparks::cooldown);
}

}  // namespace platform
