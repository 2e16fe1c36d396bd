// The particle effect's simulation in game time, without drawing.
#include <gtest/gtest.h>

#include "platform/RenderHarness.h"
#include "platform/render/ParticleEmitter.h"

namespace platform::tests {
namespace {

TEST(RenderParticleTest, StreamsEmitAtTheirRateAndStopAfterTheirDuration) {
  RenderHarness h;
  ParticleEmitter& e = h.engine().createObject("Smoke").addComponent<ParticleEmitter>();
  e.rate = 30;
  e.lifetime = 10;
  e.loop = false;
  e.duration = 1.0f;
  for (int i = 0; i < 30; ++i) h.frame0();  // half a second
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 15.0, 1.0);
  EXPECT_TRUE(e.isPlaying());
  for (int i = 0; i < 60; ++i) h.frame0();
  EXPECT_FALSE(e.isPlaying());
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 30.0, 1.0);
}

TEST(RenderParticleTest, ExplosionBurstsOnceAndDies) {
  RenderHarness h;
  ParticleEmitter& e = h.engine().createObject("Boom").addComponent<ParticleEmitter>();
  e.effect = ParticleEmitter::Effect::Explosion;
  e.burst = 25;
  e.Play();
  EXPECT_EQ(e.particles().size(), 25u);  // it was still smoke when enabled, so this is the one burst
  EXPECT_FALSE(e.isPlaying());
  for (int i = 0; i < 200; ++i) h.frame0();
  EXPECT_TRUE(e.particles().empty());
}

TEST(RenderParticleTest, StoppedGameTimeFreezesParticlesAndDisablingClearsThem) {
  RenderHarness h;
  ParticleEmitter& e = h.engine().createObject("Fire").addComponent<ParticleEmitter>();
  e.effect = ParticleEmitter::Effect::Fire;
  for (int i = 0; i < 10; ++i) h.frame0();
  const auto count = e.particles().size();
  ASSERT_GT(count, 0u);
  const Vec3 where = e.particles().front().position;
  h.engine().time().setTimeScale(0);
  for (int i = 0; i < 10; ++i) h.frame0();
  EXPECT_EQ(e.particles().size(), count);
  EXPECT_EQ(e.particles().front().position, where);
  e.setEnabled(false);
  EXPECT_TRUE(e.particles().empty());
}

TEST(RenderParticleTest, ColoursFadeOutTowardsTheEnd) {
  RenderHarness h;
  ParticleEmitter& e = h.engine().createObject("Smoke").addComponent<ParticleEmitter>();
  for (auto effect : {ParticleEmitter::Effect::Smoke, ParticleEmitter::Effect::Fire, ParticleEmitter::Effect::Explosion}) {
    e.effect = effect;
    EXPECT_GT(e.colorAt(0).w, 0.4f);
    EXPECT_NEAR(e.colorAt(1).w, 0.0f, 1e-6);
    EXPECT_NEAR(e.colorAt(2).w, 0.0f, 1e-6);  // ages past the end count as the end
  }
}

}  // namespace
}  // namespace platform::tests
