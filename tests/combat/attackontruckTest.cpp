// The fire-raising launcher: when its shots come, where it swings, what its aim ray accepts as
// ground, how a fire stands on a slope, and how pausing and deactivation stop it.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AttackWorld.h"
#include "platform/core/Object.h"
#include "platform/physics/TerrainCollider.h"

namespace combat::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// A local heading read back in [0, 360) as the signed angle the launcher was swung to.
float signedHeading(const Object& gun) {
  const float y = gun.transform().localEulerAngles().y;
  return y >= 180.0f ? y - 360.0f : y;
}

class LauncherTest : public AttackWorld {
protected:
  /// Runs frames until a new fire appears (at most `limitSeconds`); the time of that frame or -1.
  double nextShot(double limitSeconds = 10.0) {
    const std::size_t before = fires().size();
    const double until = now() + limitSeconds;
    while (now() < until) {
      frames();
      if (fires().size() > before) return now();
    }
    return -1.0;
  }
  static constexpr double frame = 0.02;
};

// ---- timing and heading ----

TEST_F(LauncherTest, ShotsComeFourToSixSecondsApartFromTheStartOfTheLevel) {
  flatTerrain();
  // Pitched down 60 degrees: the aim meets the flat ground at every heading.
  launcher({0, 5, 0}, {60, 0, 0});
  frames();  // the scene starts the launcher: its first wait begins now
  const double start = now();
  std::vector<double> shots;
  for (int i = 0; i < 12; ++i) {
    const double at = nextShot();
    ASSERT_GT(at, 0.0) << "shot " << i << " never came";
    shots.push_back(at);
  }
  EXPECT_GE(shots[0] - start, 4.0 - 1e-6);
  EXPECT_LE(shots[0] - start, 6.0 + frame + 1e-6);
  std::set<long> spacings;
  for (std::size_t i = 1; i < shots.size(); ++i) {
    const double gap = shots[i] - shots[i - 1];
    EXPECT_GE(gap, 4.0 - 1e-6) << "shot " << i;
    EXPECT_LE(gap, 6.0 + frame + 1e-6) << "shot " << i;
    spacings.insert(std::lround(gap / frame));
  }
  EXPECT_GT(spacings.size(), 3u) << "the spacing is drawn afresh for every shot";
}

TEST_F(LauncherTest, EveryShotSetsTheHeadingToAWholeDegreeFromMinusSixtyToFiftyNineAndKeepsPitchAndRoll) {
  flatTerrain();
  attackontruck& shooter = launcher({0, 5, 0}, {60, 0, 0});
  Object& gun = *shooter.BigRigObject;
  // An earlier heading outside the swing does not carry over: each shot sets it.
  gun.transform().setLocalEulerAngles({60, 150, 0});
  frames();
  int lowest = 1000, highest = -1000;
  for (int i = 0; i < 150; ++i) {
    ASSERT_GT(nextShot(), 0.0) << "shot " << i;
    const float heading = signedHeading(gun);
    EXPECT_NEAR(heading, std::round(heading), 1e-3f) << "shot " << i;
    const int whole = static_cast<int>(std::lround(heading));
    EXPECT_GE(whole, -60) << "shot " << i;
    EXPECT_LE(whole, 59) << "shot " << i;
    lowest = std::min(lowest, whole);
    highest = std::max(highest, whole);
    const Vec3 angles = gun.transform().localEulerAngles();
    EXPECT_NEAR(angles.x, 60.0f, 1e-2f) << "shot " << i;
    EXPECT_NEAR(std::fmod(angles.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f) << "shot " << i;
  }
  // 150 draws from 120 values reach near both ends of the swing.
  EXPECT_LE(lowest, -50);
  EXPECT_GE(highest, 49);
}

TEST_F(LauncherTest, TheFireLandsWhereTheSwungAimMeetsTheGround) {
  flatTerrain();
  attackontruck& shooter = launcher({3, 5, -2}, {45, 0, 0});
  frames();
  ASSERT_GT(nextShot(), 0.0);
  const Object& gun = *shooter.BigRigObject;
  // Pitched down 45 degrees from 5 units up: the fire is 5 units out along the heading.
  const float heading = glm::radians(signedHeading(gun));
  const Vec3 expected(3 + 5 * std::sin(heading), 0, -2 + 5 * std::cos(heading));
  ASSERT_EQ(fires().size(), 1u);
  EXPECT_TRUE(near(fires()[0]->transform().position(), expected, 1e-2f));
  EXPECT_TRUE(near(fires()[0]->transform().up(), {0, 1, 0}));
  EXPECT_EQ(fires()[0]->tag(), "Explosive") << "the copy carries the template's tag";
}

// ---- what the aim ray accepts ----

struct AimCase {
  const char* name;
  bool obstacle;            // a box between the launcher and the ground
  const char* obstacleTag;  // its tag
  bool ground;              // flat ground tagged "Terrain" below
  const char* groundTag;
  bool fire;                // a fire is spawned
};

void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class AimTest : public LauncherTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, OnlyTheFirstColliderHitCountsAndOnlyWhenItIsTaggedTerrain) {
  const AimCase& c = GetParam();
  if (c.ground) box("Ground", c.groundTag, {0, -0.5f, 0}, {400, 1, 400});
  if (c.obstacle) box("Obstacle", c.obstacleTag, {0, 2, 0}, {2, 1, 2});
  // Pointing straight down, so the heading does not move the aim off the obstacle.
  launcher({0, 5, 0}, {90, 0, 0});
  frames();
  const double shot = nextShot(7.0);
  EXPECT_EQ(shot > 0.0, c.fire);
  EXPECT_EQ(fires().size(), c.fire ? 1u : 0u);
  if (c.fire) {
    const float top = c.obstacle ? 2.5f : 0.0f;
    EXPECT_TRUE(near(fires()[0]->transform().position(), {0, top, 0}, 1e-2f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hits, AimTest,
    ::testing::Values(AimCase{"Terrain", false, "", true, "Terrain", true},
                      AimCase{"VehicleInFrontOfTerrain", true, "Player", true, "Terrain", false},
                      AimCase{"BuildingInFrontOfTerrain", true, "Untagged", true, "Terrain", false},
                      AimCase{"EnemyInFrontOfTerrain", true, "Enemy", true, "Terrain", false},
                      AimCase{"TerrainRockInFrontOfOtherGround", true, "Terrain", true, "Road", true},
                      AimCase{"GroundNotTaggedTerrain", false, "", true, "terrain", false},
                      AimCase{"NothingAtAll", false, "", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, AMissStillLeadsToTheNextShot) {
  box("Ground", "Terrain", {0, -0.5f, 0}, {400, 1, 400});
  Object& building = box("Building", "Untagged", {0, 2, 0}, {2, 1, 2});
  launcher({0, 5, 0}, {90, 0, 0});
  frames();
  EXPECT_LT(nextShot(7.0), 0.0);
  building.setActive(false);  // its collider leaves the world; the aim now reaches the ground
  EXPECT_GT(nextShot(7.0), 0.0);
  EXPECT_EQ(fires().size(), 1u);
}

// ---- fires on slopes ----

TEST_F(LauncherTest, AFireOnASlopeStandsAlongTheSurfaceNormal) {
  // Ground rising 1 in 2 along +Z: height = z / 2, normal along (0, 1, -0.5).
  Object& ground = engine().createObject("Hill");
  ground.setTag("Terrain");
  auto& hill = ground.addComponent<platform::TerrainCollider>();
  hill.heights = {-20, 20};
  hill.spacing = 80;
  hill.startZ = -40;
  hill.width = 400;
  launcher({0, 10, 0}, {90, 0, 0});
  frames();
  ASSERT_GT(nextShot(), 0.0);
  ASSERT_EQ(fires().size(), 1u);
  const Object& fire = *fires()[0];
  EXPECT_TRUE(near(fire.transform().position(), {0, 0, 0}, 1e-2f));
  EXPECT_TRUE(near(fire.transform().up(), glm::normalize(Vec3(0, 1, -0.5f)), 1e-3f));
}

TEST_F(LauncherTest, TheFireIsTurnedFromTheLaunchersOwnUpAxisOntoTheNormal) {
  // A tilted box as the slope: 30 degrees about X.
  Object& slope = box("Slope", "Terrain", {0, 0, 0}, {40, 1, 40});
  slope.transform().setEulerAngles({30, 0, 0});
  attackontruck& shooter = launcher({0, 10, 0}, {90, 0, 0});
  // The host lies on its side; its gun is aimed straight down in the world all the same.
  shooter.object().transform().setEulerAngles({0, 0, 90});
  shooter.BigRigObject->setParent(nullptr, true);
  shooter.BigRigObject->transform().setEulerAngles({90, 0, 0});
  frames();
  ASSERT_GT(nextShot(), 0.0);
  ASSERT_EQ(fires().size(), 1u);
  const Vec3 normal = slope.transform().up();
  const platform::Quat turn = fires()[0]->transform().rotation();
  // The rotation maps the host's up axis onto the normal, so the fire's own up is not the normal.
  EXPECT_TRUE(near(turn * shooter.transform().up(), normal, 1e-3f));
  EXPECT_FALSE(near(fires()[0]->transform().up(), normal, 0.1f));
}

// ---- pausing and deactivation ----

TEST_F(LauncherTest, WhileTheGameIsPausedTheWaitStandsStill) {
  flatTerrain();
  launcher({0, 5, 0}, {60, 0, 0});
  frames();
  const double start = now();
  frames(150);  // 3 s: no shot can come yet
  ASSERT_TRUE(fires().empty());
  engine().time().setTimeScale(0);
  frames(50 * 20);  // 20 real seconds
  EXPECT_TRUE(fires().empty());
  EXPECT_NEAR(now() - start, 3.0, 1e-6) << "game time stood still";
  engine().time().setTimeScale(1);
  const double shot = nextShot();
  ASSERT_GT(shot, 0.0);
  EXPECT_GE(shot - start, 4.0 - 1e-6);
  EXPECT_LE(shot - start, 6.0 + frame + 1e-6);
}

TEST_F(LauncherTest, DeactivatingTheHostStopsTheShootingForGood) {
  flatTerrain();
  attackontruck& shooter = launcher({0, 5, 0}, {60, 0, 0});
  frames();
  ASSERT_GT(nextShot(), 0.0);
  shooter.object().setActive(false);
  frames(50 * 15);
  shooter.object().setActive(true);
  frames(50 * 20);
  EXPECT_EQ(fires().size(), 1u);
}

TEST_F(LauncherTest, DisablingTheComponentAloneDoesNotStopIt) {
  flatTerrain();
  attackontruck& shooter = launcher({0, 5, 0}, {60, 0, 0});
  frames();
  shooter.setEnabled(false);
  EXPECT_GT(nextShot(), 0.0);
  EXPECT_GT(nextShot(), 0.0);
}

TEST_F(LauncherTest, SpawnedFiresAreLeftInTheLevel) {
  flatTerrain();
  launcher({0, 5, 0}, {60, 0, 0});
  frames();
  for (int i = 0; i < 5; ++i) ASSERT_GT(nextShot(), 0.0);
  frames(50 * 30);
  EXPECT_GE(fires().size(), 10u);
}

// ---- missing level content ----

TEST_F(LauncherTest, WithoutALauncherOrATemplateItShootsNothingAndKeepsGoing) {
  flatTerrain();
  attackontruck& noGun = launcher({0, 5, 0}, {60, 0, 0});
  noGun.BigRigObject = nullptr;
  attackontruck& noFire = launcher({10, 5, 0}, {60, 0, 0});
  noFire.BonFire = nullptr;
  const Object& gun = *noFire.BigRigObject;
  frames();
  std::set<int> headings;
  for (int i = 0; i < 5; ++i) {
    frames(50 * 6);
    headings.insert(static_cast<int>(std::lround(signedHeading(gun))));
  }
  EXPECT_TRUE(fires().empty());
  EXPECT_GT(headings.size(), 1u) << "the launcher without a template still swings every few seconds";
  EXPECT_EQ(engine().scheduler().sequenceCount(), 2u);
}

// ---- from a scene file ----

TEST_F(LauncherTest, ALauncherFromASceneFileShoots) {
  const nlohmann::json scene = {
      {"objects",
       {{{"id", 1}, {"name", "Ground"}, {"tag", "Terrain"}, {"position", {0, -0.5, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
        {{"id", 2}, {"name", "Fire"}},
        {{"id", 3}, {"name", "Truck"}, {"position", {0, 5, 0}},
         {"components", {{{"type", "attackontruck"}, {"BigRigObject", 4}, {"BonFire", 2}}}}},
        {{"id", 4}, {"name", "Launcher"}, {"parent", 3}, {"rotation", {60, 0, 0}}}}}};
  engine().scenes().addScene("1", scene);
  ASSERT_TRUE(engine().openFirstScene("1"));
  frames();
  EXPECT_GT(nextShot(), 0.0);
  EXPECT_EQ(fires().size(), 1u);
}

}  // namespace
}  // namespace combat::tests
