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
  using E = ParticleEmitter::Effect;
  for (auto effect : {E::Smoke, E::Fire, E::Explosion, E::Dust, E::Sparks, E::Splash}) {
    e.effect = effect;
    EXPECT_GT(e.colorAt(0).w, 0.4f);
    EXPECT_NEAR(e.colorAt(1).w, 0.0f, 1e-6);
    EXPECT_NEAR(e.colorAt(2).w, 0.0f, 1e-6);  // ages past the end count as the end
  }
}

TEST(RenderParticleTest, SparksAndSplashesBurstAlongTheirUpAndFallBackWhileDustHangsLow) {
  RenderHarness h;
  using E = ParticleEmitter::Effect;
  struct Case {
    E effect;
    bool bursts;
  };
  for (const Case c : {Case{E::Sparks, true}, Case{E::Splash, true}, Case{E::Dust, false}}) {
    Object& o = h.engine().createObject("Effect");
    // Turned on its side: up is +Z, as a spark emitter is turned onto a wall's normal.
    o.transform().setEulerAngles({90, 0, 0});
    ParticleEmitter& e = o.addComponent<ParticleEmitter>();
    e.playOnEnable = false;
    e.effect = c.effect;
    e.burst = 30;
    e.rate = 60;
    e.speed = 5;
    e.lifetime = 3;
    e.Play();
    EXPECT_EQ(e.isPlaying(), !c.bursts);
    if (c.bursts) {
      ASSERT_EQ(e.particles().size(), 30u);
      // Every one leaves along the emitter's up, within the cone.
      for (const auto& p : e.particles()) EXPECT_GT(p.velocity.z, 0.0f);
    }
    for (int i = 0; i < 30; ++i) h.frame0();
    ASSERT_FALSE(e.particles().empty());
    float meanY = 0, meanVy = 0;
    for (const auto& p : e.particles()) meanY += p.position.y, meanVy += p.velocity.y;
    meanY /= static_cast<float>(e.particles().size());
    meanVy /= static_cast<float>(e.particles().size());
    if (c.bursts) {
      // Half a second on, gravity has them falling.
      EXPECT_LT(meanVy, -1.0f);
      EXPECT_LT(meanY, -0.2f);
    } else {
      // Dust drifts rather than flies: it stays near the ground it was thrown from.
      EXPECT_LT(std::abs(meanY), 0.6f);
    }
    o.setActive(false);
  }
}

}  // namespace
}  // namespace platform::tests
