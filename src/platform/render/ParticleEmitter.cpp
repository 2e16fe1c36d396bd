/*
 * Simulates the particles of one emitter on the CPU. Play resets the stream's clock and either
 * emits one burst at once or leaves the effect playing for onFrame to feed. Each frame with time
 * to spend ages, moves and removes the live particles first, then adds the births that are due, so
 * a stopped effect still plays out. The particle list stays in birth order, which is what lets a
 * full emitter drop its oldest from the front. colorAt changes nothing and turns a particle's
 * share of life into a colour.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace platform {

// Live particles from an earlier Play stay; only the clock and the fractional births start over. A
// burst effect leaves playing_ false on return, so onFrame only moves its particles, and rate,
// loop and duration have no part in it.
void ParticleEmitter::Play() {
  playing_ = true;
  playTime_ = 0;
  pending_ = 0;
  if (bursts()) {
    emit(std::max(0, burst));
    playing_ = false;  // a burst, not a stream
  }
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::onEnable() {
  if (playOnEnable) Play();
}

void ParticleEmitter::onDisable() {
  playing_ = false;
  particles_.clear();
}

float ParticleEmitter::random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

void ParticleEmitter::emit(int count) {
  const Vec3 origin = transform().position();
  const Vec3 up = transform().up();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    const float a = random01() * 6.2831853f;
    if (effect == Effect::Explosion) {
      // Outwards in every direction, a little upwards on average.
      const float z = random01() * 2.0f - 0.6f;
      // z runs from -0.6 to 1.4, and above 1 the term 1 - z * z turns negative. The clamp keeps
      // the square root from giving NaN, and those particles fly straight up.
      const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      p.velocity = Vec3(r * std::cos(a), z, r * std::sin(a)) * speed * (0.5f + random01());
    } else if (effect == Effect::Sparks || effect == Effect::Splash) {
      // A cone about the object's up: sparks fly wide off the hit, water leaps higher and narrower.
      const Vec3 helper = std::abs(up.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
      // The helper is an axis not nearly parallel to up, as otherwise the cross product would
      // shrink towards zero and could not be normalized. u and v then span the plane across up.
      const Vec3 u = glm::normalize(glm::cross(up, helper)), v = glm::cross(up, u);
      // The square root spreads the directions evenly over the cone's disc instead of crowding its
      // middle. A spread of 1.1 leans at most about 48 degrees from up, 0.55 about 29.
      const float spread = (effect == Effect::Sparks ? 1.1f : 0.55f) * std::sqrt(random01());
      p.velocity = glm::normalize(up + (u * std::cos(a) + v * std::sin(a)) * spread) * speed * (0.5f + random01());
    } else if (effect == Effect::Dust) {
      // Puffs roll out sideways more than they rise.
      const Vec3 side(std::cos(a), 0.0f, std::sin(a));
      p.velocity = (up * 0.35f + side * random01()) * speed;
      p.position += side * (size * 0.3f * random01());
    } else {
      const float spread = effect == Effect::Fire ? 0.25f : 0.4f;
      const Vec3 side(std::cos(a) * spread * random01(), 0.0f, std::sin(a) * spread * random01());
      p.velocity = (up + side) * speed * (0.7f + 0.6f * random01());
    }
    // A lifetime of 1.5 gives 1.05 to 1.95 seconds. The floor keeps life above zero even for a
    // zero or negative lifetime, since age is divided by it when drawing.
    p.life = std::max(0.05f, lifetime * (0.7f + 0.6f * random01()));
    p.size = size * (0.8f + 0.4f * random01());
    // Room for as many as the emitter keeps, taken once: a stream of puffs does not regrow it.
    if (particles_.capacity() < static_cast<std::size_t>(std::max(1, maxParticles))) particles_.reserve(static_cast<std::size_t>(std::max(1, maxParticles)));
    // The front is the oldest, because births are appended and removal keeps the order. A burst
    // larger than the limit therefore pushes out its own first particles.
    if (static_cast<int>(particles_.size()) >= std::max(1, maxParticles)) particles_.erase(particles_.begin());
    particles_.push_back(p);
  }
}

void ParticleEmitter::onFrame() {
  const float dt = static_cast<float>(engine().time().deltaTime());
  if (dt <= 0) return;  // paused game time freezes the effect
  // A rising effect slows as it climbs (smoke), fire climbs faster, explosion debris falls, sparks
  // and water fall as anything does, dust hangs in the air.
  Vec3 accel(0, 0.3f, 0);
  float drag = 0.6f;
  switch (effect) {
    case Effect::Smoke: break;
    case Effect::Fire: accel = Vec3(0, 1.0f, 0); break;
    case Effect::Explosion: accel = Vec3(0, -2.0f, 0), drag = 2.5f; break;
    case Effect::Dust: accel = Vec3(0, 0.15f, 0), drag = 2.0f; break;
    case Effect::Sparks: accel = Vec3(0, -9.8f, 0), drag = 0.8f; break;
    case Effect::Splash: accel = Vec3(0, -9.8f, 0), drag = 0.3f; break;
  }
  // The exponential makes the damping independent of the frame rate: with a drag of 0.6, a second
  // of frames leaves about 55% of a speed however it is divided.
  const float damping = std::exp(-drag * dt);  // the same for every particle this frame
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += accel * dt;
    p.velocity *= damping;
    p.position += p.velocity * dt;
  }
  // Deaths come before the playing_ check, so particles of a stopped effect still expire, and
  // before births, so the dead do not count against maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing_) return;
  playTime_ += dt;
  if (!loop && playTime_ >= duration) {
    playing_ = false;
    return;
  }
  // At a rate of 20 and frames of 0.016 s, 0.32 births gather per frame; the fourth frame reaches
  // 1.28, emits one and carries 0.28.
  pending_ += std::max(0.0f, rate) * dt;
  const int births = static_cast<int>(pending_);
  pending_ -= static_cast<float>(births);
  emit(births);
}

Color ParticleEmitter::colorAt(float age01) const {
  const float t = std::clamp(age01, 0.0f, 1.0f);
  Color c(0.0f);
  switch (effect) {
    case Effect::Smoke: c = glm::mix(Color(0.55f, 0.55f, 0.55f, 0.55f), Color(0.35f, 0.35f, 0.35f, 0.0f), t); break;
    case Effect::Fire:
      // Both halves meet at the same orange at t = 0.5, so the colour does not jump there;
      // changing one of the two means changing the other.
      c = t < 0.5f ? glm::mix(Color(1.0f, 0.9f, 0.4f, 0.9f), Color(1.0f, 0.35f, 0.05f, 0.7f), t * 2.0f)
                   : glm::mix(Color(1.0f, 0.35f, 0.05f, 0.7f), Color(0.2f, 0.2f, 0.2f, 0.0f), (t - 0.5f) * 2.0f);
      break;
    case Effect::Dust: c = glm::mix(Color(0.78f, 0.68f, 0.52f, 0.5f), Color(0.82f, 0.74f, 0.6f, 0.0f), t); break;
    case Effect::Sparks: c = glm::mix(Color(1.0f, 0.95f, 0.6f, 1.0f), Color(1.0f, 0.4f, 0.05f, 0.0f), t); break;
    case Effect::Splash: c = glm::mix(Color(0.9f, 0.96f, 1.0f, 0.85f), Color(0.7f, 0.85f, 0.95f, 0.0f), t); break;
    case Effect::Explosion:
      // The flash takes the first 30% of life and the fade to smoke the rest: t = 0.65 is halfway
      // through the second blend.
      c = t < 0.3f ? glm::mix(Color(1.0f, 0.95f, 0.6f, 1.0f), Color(1.0f, 0.45f, 0.1f, 0.9f), t / 0.3f)
                   : glm::mix(Color(1.0f, 0.45f, 0.1f, 0.9f), Color(0.15f, 0.15f, 0.15f, 0.0f), (t - 0.3f) / 0.7f);
      break;
  }
  return c * tint;
}

void ParticleEmitter::reflect(TypeBuilder<ParticleEmitter>& t) {
  t.field("effect", &ParticleEmitter::effect)
      .field("rate", &ParticleEmitter::rate)
      .field("burst", &ParticleEmitter::burst)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("speed", &ParticleEmitter::speed)
      .field("size", &ParticleEmitter::size)
      .field("tint", &ParticleEmitter::tint)
      .field("playOnEnable", &ParticleEmitter::playOnEnable)
      .field("loop", &ParticleEmitter::loop)
      .field("duration", &ParticleEmitter::duration)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .readOnly("isPlaying", &ParticleEmitter::playing_)
      .op("Play", &ParticleEmitter::Play)
      .op("Stop", &ParticleEmitter::Stop)
      .op("Clear", &ParticleEmitter::Clear);
}

}  // namespace platform
