// A small particle effect for smoke, fire, explosions, dust, sparks and splashes: particles are born
// at the object, drift, grow and fade in scaled game time, and are drawn as soft camera-facing sprites.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class ParticleEmitter : public Component {
public:
  /// The look and motion: grey smoke rising slowly, flickering fire rising fast, an explosion (one
  /// burst flung outwards, orange fading to dark smoke), dust (a stream of tinted puffs that hang
  /// low and spread, as wheels throw it up), sparks (a burst of hot points along the object's up,
  /// falling fast) or a splash (a burst of water thrown up and falling back).
  enum class Effect : int { Smoke = 0, Fire = 1, Explosion = 2, Dust = 3, Sparks = 4, Splash = 5 };

  /// One live particle, in world space.
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 1;
  };

  Effect effect = Effect::Smoke;
  /// Particles born per second while playing (smoke and fire).
  float rate = 20.0f;
  /// Particles of one burst (explosion, sparks, splash).
  int burst = 40;
  /// Seconds a particle lives.
  float lifetime = 1.5f;
  /// Starting speed in world units per second.
  float speed = 1.5f;
  /// Sprite size in world units at birth (it grows to twice that).
  float size = 0.5f;
  /// Multiplied into the effect's colours.
  Color tint{1, 1, 1, 1};
  /// Starts when enabled; a burst effect bursts each time.
  bool playOnEnable = true;
  /// Smoke and fire keep emitting until stopped; otherwise they stop after `duration` seconds.
  bool loop = true;
  float duration = 2.0f;
  /// At most this many particles live at once (older ones make way).
  int maxParticles = 400;

  /// Starts emitting (a burst effect bursts now).
  void Play();
  /// Stops emitting; live particles fade out.
  void Stop();
  /// Removes every live particle.
  void Clear();
  bool isPlaying() const { return playing_; }
  /// Whether this effect is one burst per Play rather than a stream.
  bool bursts() const { return effect == Effect::Explosion || effect == Effect::Sparks || effect == Effect::Splash; }
  /// Whether it glows (drawn adding light) rather than covering what is behind it.
  bool glows() const { return effect == Effect::Fire || effect == Effect::Explosion || effect == Effect::Sparks; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// The colour of a particle at `age01` (0 at birth, 1 at death) for this effect and tint.
  Color colorAt(float age01) const;

  void onEnable() override;
  void onDisable() override;
  /// Each frame: births, motion and deaths over the scaled frame time.
  void onFrame() override;

  static void reflect(TypeBuilder<ParticleEmitter>& t);

private:
  void emit(int count);
  float random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0;
  float pending_ = 0;  // fractional births carried to the next frame
  std::minstd_rand rng_{12345};
};

}  // namespace platform
