// The projectile: its straight flight along its own forward axis in game time, and its two-second
// life in real time, paused or not.
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AttackWorld.h"
#include "combat/Bullet.h"
#include "platform/core/Object.h"

namespace combat::tests {
namespace {

using platform::Object;
using platform::Vec3;

class BulletTest : public AttackWorld {
protected:
  Bullet& projectile(Vec3 at, Vec3 euler) {
    Object& o = engine().createObject("Shell");
    o.setTag("Bullet");
    o.transform().setPosition(at);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Bullet>();
  }
};

struct FlightCase {
  const char* name;
  Vec3 euler;
  Vec3 direction;  // its forward axis in the world
  double timeScale;
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class BulletFlightTest : public BulletTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BulletFlightTest, FliesAlongItsOwnForwardAxisAtPointEightUnitsPerGameSecondAndLivesTwoRealSeconds) {
  const FlightCase& c = GetParam();
  engine().time().setTimeScale(c.timeScale);
  Bullet& b = projectile({1, 2, 3}, c.euler);
  platform::Ref<Object> shell = &b.object();
  // Frame 1 starts it (real time 0.02) and moves it; it lives through frame 100 (real 2.00) and
  // is gone at the end of frame 101 (real 2.02, two seconds after its start).
  frames(100);
  ASSERT_TRUE(shell) << "destroyed too early";
  EXPECT_FLOAT_EQ(b.startedAt(), 0.02f);
  const float travelled = 0.8f * 0.02f * static_cast<float>(c.timeScale) * 100;
  EXPECT_TRUE(near(shell->transform().position(), Vec3(1, 2, 3) + c.direction * travelled, 1e-4f));
  frames();
  EXPECT_FALSE(shell);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, BulletFlightTest,
    ::testing::Values(FlightCase{"Forward", {0, 0, 0}, {0, 0, 1}, 1.0}, FlightCase{"TurnedRight", {0, 90, 0}, {1, 0, 0}, 1.0},
                      FlightCase{"Back", {0, 180, 0}, {0, 0, -1}, 1.0},
                      FlightCase{"SlowMotion", {0, 90, 0}, {1, 0, 0}, 0.5},
                      FlightCase{"PausedStandsStillButStillExpires", {0, 0, 0}, {0, 0, 1}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletTest, APauseMidFlightStopsItButItsLifeRunsOutDuringThePause) {
  Bullet& b = projectile({0, 0, 0}, {0, 0, 0});
  platform::Ref<Object> shell = &b.object();
  frames(50);
  const Vec3 before = shell->transform().position();
  EXPECT_NEAR(before.z, 0.8f, 1e-4f);
  engine().time().setTimeScale(0);
  frames(50);
  ASSERT_TRUE(shell);
  EXPECT_TRUE(near(shell->transform().position(), before, 1e-6f));
  frames();
  EXPECT_FALSE(shell) << "gone while the game is still paused";
}

TEST_F(BulletTest, ItsLifeCountsFromItsOwnStartNotTheLevels) {
  frames(250);  // 5 s into the level
  Bullet& b = projectile({0, 0, 0}, {0, 0, 0});
  platform::Ref<Object> shell = &b.object();
  frames(100);
  ASSERT_TRUE(shell);
  EXPECT_NEAR(b.startedAt(), 5.02f, 1e-4f);
  frames();
  EXPECT_FALSE(shell);
}

TEST_F(BulletTest, AnObjectThatCarriesItGoesWithItChildrenIncluded) {
  Bullet& b = projectile({0, 0, 0}, {0, 0, 0});
  platform::Ref<Object> trail = &engine().createObject("Trail", &b.object());
  frames(101);
  EXPECT_FALSE(trail);
}

TEST_F(BulletTest, CopiesOfAProjectileTemplateFromASceneFileFlyAndExpire) {
  const nlohmann::json scene = {
      {"objects",
       {{{"id", 1}, {"name", "Shell"}, {"tag", "Bullet"}, {"position", {0, 1, 0}}, {"rotation", {0, 90, 0}},
         {"components", {{{"type", "Bullet"}}}}}}}};
  engine().scenes().addScene("1", scene);
  ASSERT_TRUE(engine().openFirstScene("1"));
  Object& shell = *engine().findByName("Shell");
  frames(50);
  platform::Ref<Object> copy = engine().spawn(shell, {0, 1, 10}, platform::quatFromEuler({0, 0, 0}));
  ASSERT_TRUE(copy);
  frames(51);  // the template's life is over; the copy's started a second later
  EXPECT_EQ(engine().findByName("Shell"), nullptr);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(copy->transform().position().z, 10 + 0.8f * 0.02f * 51, 1e-4f);
  frames(50);
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace combat::tests
