// The effects that physics sets off, on real bodies: dust behind a rolling wheel in the colour of the
// earth under it, sparks off a hard landing (and none off a soft one), a splash where a body falls
// into water.
#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/effects/ContactSparks.h"
#include "platform/effects/WaterSplash.h"
#include "platform/effects/WheelDust.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace platform::tests {
namespace {

ParticleEmitter& emitterOn(Object& o, ParticleEmitter::Effect effect) {
  auto& e = o.addComponent<ParticleEmitter>();
  e.effect = effect;
  e.playOnEnable = false;
  e.lifetime = 1.0f;
  // It was enabled (and started) as it was added, before it was told not to.
  e.Stop();
  e.Clear();
  return e;
}

TEST(EffectsTest, ARollingWheelThrowsDustFromWhereItTouchesInTheEarthsColourAndAStillOneNone) {
  PhysicsScene s;
  Object& ground = s.ground();
  auto& look = ground.addComponent<MeshRenderer>();
  look.color = {0.3f, 0.7f, 0.2f, 1};      // grass on top
  look.sideColor = {0.6f, 0.4f, 0.2f, 1};  // earth below it: the dust's colour
  Object& car = s.car(Vec3(0, 0.7f, 0));
  WheelCollider* rear = nullptr;
  for (WheelCollider* w : s.wheelsOf(car))
    if (w->object().transform().localPosition().z < 0) rear = w;
  ASSERT_NE(rear, nullptr);
  Object& dustObject = s.engine().createObject("Dust", &rear->object());
  ParticleEmitter& dust = emitterOn(dustObject, ParticleEmitter::Effect::Dust);
  dustObject.addComponent<WheelDust>();

  s.steps(50);  // settled and standing
  EXPECT_FALSE(dust.isPlaying());
  EXPECT_TRUE(dust.particles().empty());

  s.engine().input().hold(Input::throttle, 1.0f);
  s.steps(100);
  ASSERT_TRUE(dust.isPlaying());
  ASSERT_GT(dust.particles().size(), 10u);
  // Born at the ground, at the wheel: the youngest puff is low and close behind the car.
  const ParticleEmitter::Particle& young = dust.particles().back();
  EXPECT_LT(young.position.y, 0.5f);
  EXPECT_NEAR(young.position.z, rear->object().transform().position().z, 1.0f);
  // The earth's colour, lightened, not the grass's.
  EXPECT_GT(dust.tint.x, dust.tint.y);
  EXPECT_GT(dust.tint.y, dust.tint.z);
  EXPECT_GT(dust.tint.x, 0.6f);
  // Faster means more.
  const float driving = dust.rate;
  EXPECT_GT(driving, 5.0f);

  // Off the throttle and braked to a crawl (held on, the brake would back the car up), the dust
  // stops; the puffs in the air fade.
  s.engine().input().release(Input::throttle);
  s.engine().input().hold(Input::brake, 1.0f);
  auto& body = *car.getComponent<Rigidbody>();
  for (int i = 0; i < 500 && body.velocity().z > 1.0f; ++i) s.steps();
  s.engine().input().release(Input::brake);
  s.steps(100);
  ASSERT_LT(glm::length(body.velocity()), 2.0f);
  EXPECT_FALSE(dust.isPlaying());
  EXPECT_TRUE(dust.particles().empty());
}

TEST(EffectsTest, AHardLandingThrowsSparksAtTheContactUpFromTheGroundAndASoftOneNone) {
  struct Case {
    float height;
    bool sparks;
  };
  for (const Case c : {Case{0.2f, false}, Case{6.0f, true}}) {
    PhysicsScene s;
    s.ground();
    Object& crate = s.box("Crate", Vec3(3, c.height + 0.5f, 4), Vec3(1), 50);
    Object& sparkObject = s.engine().createObject("Sparks");
    ParticleEmitter& sparks = emitterOn(sparkObject, ParticleEmitter::Effect::Sparks);
    sparks.speed = 4;
    auto& glue = crate.addComponent<ContactSparks>();
    glue.emitter = &sparks;
    bool burst = false;
    for (int i = 0; i < 100 && !burst; ++i) {
      s.steps();
      burst = !sparks.particles().empty();
    }
    EXPECT_EQ(burst, c.sparks) << "dropped from " << c.height;
    if (!burst) continue;
    // Where the crate met the ground, thrown upwards off it.
    EXPECT_NEAR(sparkObject.transform().position().y, 0.05f, 0.1f);
    EXPECT_NEAR(sparkObject.transform().position().x, 3.0f, 0.6f);
    EXPECT_NEAR(sparkObject.transform().position().z, 4.0f, 0.6f);
    EXPECT_GT(sparkObject.transform().up().y, 0.95f);
    // About 11 m/s at the ground: a hit near twice the threshold throws near twice the sparks.
    EXPECT_GT(sparks.particles().size(), static_cast<std::size_t>(glue.sparks * 3 / 2));
  }
}

TEST(EffectsTest, ABodyFallingIntoWaterSplashesAtItsPlaceOnTheSurface) {
  PhysicsScene s;
  s.ground(-4.0f);
  Object& water = s.engine().createObject("Water");
  water.transform().setPosition({0, -2, 0});
  auto& volume = water.addComponent<BoxCollider>();
  volume.size = {20, 2, 40};
  volume.isTrigger = true;
  Object& surface = s.engine().createObject("Surface", &water);
  surface.transform().setLocalPosition({0, 1, 0});  // the top of the water
  ParticleEmitter& splash = emitterOn(surface, ParticleEmitter::Effect::Splash);
  water.addComponent<WaterSplash>().emitter = &splash;

  s.box("Crate", Vec3(2, 3, -5), Vec3(1), 20);
  for (int i = 0; i < 100 && splash.particles().empty(); ++i) s.steps();
  ASSERT_FALSE(splash.particles().empty());
  // Under the crate, at the water's surface, and bigger than a splash of a body at rest.
  EXPECT_NEAR(surface.transform().position().x, 2.0f, 0.01f);
  EXPECT_NEAR(surface.transform().position().z, -5.0f, 0.01f);
  EXPECT_NEAR(surface.transform().position().y, -1.0f, 0.01f);
  EXPECT_GT(splash.particles().size(), 30u);
}

}  // namespace
}  // namespace platform::tests
