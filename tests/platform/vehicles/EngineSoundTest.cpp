// The engine's sound: its pitch and volume for a throttle and a speed (idle, revving at a
// standstill, the climb through the gears with a drop at each shift, the top), and a real car whose
// engine rises as it drives off on the throttle and settles back to idle once it has stopped.
#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/EngineSound.h"

namespace platform::tests {
namespace {

using Load = EngineSound::Load;

TEST(EngineSound, PitchAndVolumeFollowThrottleAndSpeedThroughTheGears) {
  const EngineSound e;  // 4 gears, pitch 0.7 to 1.8, volume 0.25 to 0.6
  EXPECT_FLOAT_EQ(e.targetPitch({0, 0}), e.idlePitch);
  EXPECT_FLOAT_EQ(e.targetVolume({0, 0}), e.idleVolume);
  EXPECT_FLOAT_EQ(e.targetPitch({1, 1}), e.topPitch);
  EXPECT_FLOAT_EQ(e.targetVolume({1, 1}), e.fullVolume);
  // An open throttle revs the engine at a standstill, and is louder than a coasting car.
  EXPECT_GT(e.targetPitch({1, 0}), e.idlePitch + 0.2f);
  EXPECT_GT(e.targetVolume({1, 0.5f}), e.targetVolume({0, 0.5f}));
  // Within each gear the revs climb; each shift drops them; each gear tops out higher than the last.
  float lastTop = 0;
  for (int gear = 0; gear < 4; ++gear) {
    SCOPED_TRACE(gear);
    const float bottom = e.targetPitch({0, (gear + 0.02f) / 4});
    const float top = e.targetPitch({0, (gear + 0.98f) / 4});
    EXPECT_GT(top, bottom + 0.2f);
    EXPECT_GT(top, lastTop);
    if (gear > 0) {
      EXPECT_LT(bottom, lastTop) << "the shift into this gear drops the revs";
    }
    lastTop = top;
  }
  // Out-of-range loads are held to the range.
  EXPECT_FLOAT_EQ(e.targetPitch({5, 9}), e.topPitch);
  EXPECT_FLOAT_EQ(e.targetVolume({-1, -1}), e.idleVolume);
}

TEST(EngineSound, ACarsEngineRisesAsItDrivesOffAndSettlesBackToIdle) {
  PhysicsScene s;
  s.ground();
  Object& car = s.car(Vec3(0, 0.7f, 0));
  AudioSource& hum = car.addComponent<AudioSource>();
  hum.clip = "engine";
  hum.loop = true;
  EngineSound& engine = car.addComponent<EngineSound>();
  s.steps(25);
  EXPECT_NEAR(hum.pitch(), engine.idlePitch, 0.02f) << "idle on the spot";
  EXPECT_NEAR(hum.volume(), engine.idleVolume, 0.02f);

  s.engine().input().hold(Input::throttle, 1.0f);
  s.steps(100);  // two seconds on full throttle
  const CarController& controller = *car.getComponent<CarController>();
  ASSERT_GT(controller.speed(), 20.0f);
  EXPECT_GT(hum.pitch(), engine.idlePitch + 0.3f);
  EXPECT_NEAR(hum.volume(), engine.fullVolume, 0.05f);
  const float driving = hum.pitch();

  s.engine().input().release(Input::throttle);
  s.engine().input().hold(Input::brake, 1.0f);
  for (int i = 0; i < 500 && controller.speed() > 0.5f; ++i) s.steps(1);
  s.engine().input().release(Input::brake);
  s.steps(50);
  EXPECT_LT(hum.pitch(), driving);
  EXPECT_NEAR(hum.pitch(), engine.idlePitch, 0.05f) << "back at idle once stopped";
  EXPECT_NEAR(hum.volume(), engine.idleVolume, 0.05f);
}

}  // namespace
}  // namespace platform::tests
