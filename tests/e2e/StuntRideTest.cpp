// A rider on the real stunt scenes: the game's content, types and physics in one engine, played through
// the held controls the way a player plays it (pedal all the way; in the air lean into a flip and
// lean back to stop the turn before landing). The bicycle's wheels, its air lean and the four flip
// points riding with it must give the level's two flips and the win at the flag.
#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "play/GameManagerScript.h"
#include "vehicles/CarRotate.h"

namespace {

class StuntRide {
public:
  StuntRide()
      : run_({.types = &app::gameTypes(),
              .build = platform::BuildSettings::load(TORVANE_TEST_DIR "/../content"),
              .keepLog = false}) {
    engine().log().addListener([this](std::string_view line) {
      if (line == "UiComplete") completed = true;
      if (line.find("Failed") != std::string_view::npos) failed = true;
    });
  }

  platform::Engine& engine() { return run_.engine(); }
  void frame() { run_.frames(1); }

  bool completed = false;
  bool failed = false;

private:
  platform::tests::TestEngine run_;
};

/// Roughly how fast leaning back slows the bicycle's spin in the air, radians per second squared.
constexpr float kLeanBackDeceleration = 40.0f;

class StuntRideTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StuntRideTest, PedallingAndLeaningThroughTheAirFlipsTwiceAndWinsTheLevel) {
  StuntRide ride;
  platform::Engine& engine = ride.engine();
  ASSERT_TRUE(engine.openFirstScene(GetParam()));
  ride.frame();
  ASSERT_NE(engine.findByName("Canvas/briefPanel/OK"), nullptr);
  engine.findByName("Canvas/briefPanel/OK")->getComponent<platform::Button>()->click();
  for (int i = 0; i < 600; ++i) ride.frame();  // the first start's control tutorial, in real time

  auto* gm = engine.findByType<play::GameManagerScript>();
  ASSERT_NE(gm, nullptr);
  platform::Object* bike = gm->Vehicle.get();
  ASSERT_NE(bike, nullptr);
  auto* body = bike->getComponent<platform::Rigidbody>();
  auto* glue = bike->getComponent<vehicles::CarRotate>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(glue, nullptr);
  ASSERT_EQ(glue->VehicleType, vehicles::CarRotate::Type::bicycle);
  const auto airborne = [&] {
    return !glue->frontCollider->isGrounded() && !glue->BackCollider->isGrounded();
  };

  engine.input().hold(platform::Input::throttle, 1.0f);
  float turned = 0;       // radians about the bike's axle since it left the ground
  int flipsInTheAir = 0;  // full turns made in the air, as the rider counts them
  bool wasAirborne = false;
  for (int i = 0; i < 60 * 40 && !ride.completed && !ride.failed; ++i) {
    const bool inAir = airborne();
    if (inAir && !wasAirborne) turned = 0;
    if (!inAir && wasAirborne && std::abs(turned) > 1.5f * glm::pi<float>()) ++flipsInTheAir;
    wasAirborne = inAir;
    // Lean forward into the turn while what is left of it is more than the spin needs to stop;
    // then lean back until the spin has stopped.
    float lean = 0;
    if (inAir) {
      const float spin = body->angularVelocity().x;
      const float left = 2 * glm::pi<float>() - turned;
      const float stopping = spin * spin / (2 * kLeanBackDeceleration);
      if (left > stopping + 0.2f) lean = 1;
      else if (spin > 0.3f) lean = -1;
    }
    if (lean == 0) engine.input().release(platform::Input::lean);
    else engine.input().hold(platform::Input::lean, lean);
    ride.frame();
    turned += body->angularVelocity().x / 60.0f;
  }

  EXPECT_EQ(flipsInTheAir, 2) << "one flip off each launch ramp";
  EXPECT_EQ(gm->StuntCompleted, 2) << "the flip points counted both";
  EXPECT_FALSE(glue->crashed);
  EXPECT_FALSE(ride.failed);
  EXPECT_TRUE(ride.completed) << "the flag after two flips wins the level";
}

// The canyon's launch gaps are gorges: a rider too slow to clear the first one drops to the river at
// its bottom, which ends the run at once, long before the clock would.
TEST(StuntCanyonGorge, ARiderWhoFallsShortDropsIntoTheRiverAndTheRunFailsWithTimeLeft) {
  StuntRide ride;
  platform::Engine& engine = ride.engine();
  ASSERT_TRUE(engine.openFirstScene("StuntCanyon"));
  ride.frame();
  engine.findByName("Canvas/briefPanel/OK")->getComponent<platform::Button>()->click();
  for (int i = 0; i < 600; ++i) ride.frame();
  auto* gm = engine.findByType<play::GameManagerScript>();
  ASSERT_NE(gm, nullptr);
  platform::Object* bike = gm->Vehicle.get();
  ASSERT_NE(bike, nullptr);

  engine.input().hold(platform::Input::throttle, 0.25f);
  float lowest = bike->transform().position().y;
  for (int i = 0; i < 60 * 30 && !ride.failed && !ride.completed; ++i) {
    ride.frame();
    lowest = std::min(lowest, bike->transform().position().y);
  }
  EXPECT_LT(lowest, -10.0f) << "down in the gorge";
  EXPECT_TRUE(ride.failed);
  EXPECT_FALSE(ride.completed);
  EXPECT_GT(gm->Level_clockTime, 5.0f) << "the river ended the run, not the clock";
}

INSTANTIATE_TEST_SUITE_P(EveryStuntScene, StuntRideTest, ::testing::Values("StuntArena", "StuntCanyon"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
