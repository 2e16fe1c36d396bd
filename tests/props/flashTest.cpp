// The spawner prop: copies of its template at its own place every spawntime real seconds, only
// while the level controller's vehicle is strictly nearer than distancetospawn at that moment.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "play/GameManagerScript.h"
#include "props/flash.h"

namespace props::tests {
namespace {

using Json = nlohmann::json;
using platform::Object;
using platform::Vec3;

/// A level scene at 10 frames a second: the level controller driving "Car", a spawner at the
/// origin turned 30 degrees, and its template "Spark" far away. Without `withController` the scene
/// has no level controller.
struct FlashWorld {
  explicit FlashWorld(bool withController = true) {
    Json objects = Json::array();
    if (withController)
      objects.push_back({{"id", 1},
                         {"name", "GameManager"},
                         {"components", {{{"type", "GameManagerScript"}, {"Vehicles", {2}}, {"allowTimer", false}}}}});
    objects.push_back({{"id", 2}, {"name", "Car"}, {"tag", "Player"}, {"position", {0, 0, 1000}}});
    objects.push_back({{"id", 3}, {"name", "Spark"}, {"position", {5000, 0, 0}}});
    objects.push_back({{"id", 4},
                       {"name", "Spawner"},
                       {"position", {0, 2, 0}},
                       {"rotation", {0, 30, 0}},
                       {"components", {{{"type", "flash"}, {"SpawnObject", 3}}}}});
    engine().scenes().addScene("1", Json{{"objects", objects}});
    EXPECT_TRUE(engine().openFirstScene("1"));
    spawner = engine().findByType<flash>();
    car = engine().findByName("Car");
  }

  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  void carAt(float z) { car->transform().setPosition(Vec3(0, 2, z)); }

  int spawned() const {
    int n = 0;
    for (const Object* o : run_.engine().allObjects())
      if (o->name() == "Spark(Clone)") ++n;
    return n;
  }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 10}};
  flash* spawner = nullptr;
  Object* car = nullptr;
};

TEST(flash, StartLooksUpTheControllerAndKeepsTheEditorDefaults) {
  FlashWorld w;
  ASSERT_NE(w.spawner, nullptr);
  EXPECT_FLOAT_EQ(w.spawner->spawntime, 2.0f);
  EXPECT_FLOAT_EQ(w.spawner->distancetospawn, 300.0f);
  EXPECT_EQ(w.spawner->controller(), nullptr);
  w.frames(1);
  EXPECT_EQ(w.spawner->controller(), w.engine().findByType<play::GameManagerScript>());
}

TEST(flash, SpawnsACopyAtItsPositionWithNoRotationEverySpawntimeRealSeconds) {
  FlashWorld w;
  w.carAt(100);
  // The first wait starts with the first frame, at 0.1 s of real time.
  w.frames(20);
  EXPECT_EQ(w.spawned(), 0);
  w.frames(1);
  ASSERT_EQ(w.spawned(), 1);
  const Object* copy = w.engine().findByName("Spark(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), Vec3(0, 2, 0));
  EXPECT_EQ(copy->transform().rotation(), platform::Quat(1, 0, 0, 0)) << "not the spawner's 30 degrees";
  w.frames(19);
  EXPECT_EQ(w.spawned(), 1);
  w.frames(1);
  EXPECT_EQ(w.spawned(), 2);
  w.frames(40);
  EXPECT_EQ(w.spawned(), 4);
}

TEST(flash, SpawnsWhileTheGameIsPausedBecauseTheIntervalIsRealTime) {
  FlashWorld w;
  w.carAt(100);
  w.engine().time().setTimeScale(0);
  w.frames(41);
  EXPECT_EQ(w.spawned(), 2);
}

TEST(flash, OnlyAVehicleStrictlyNearerThanDistancetospawnCounts) {
  struct Case {
    float distance;
    float limit;
    bool spawns;
  };
  for (const Case& c : {Case{299.9f, 300, true}, Case{300, 300, false}, Case{300.1f, 300, false}, Case{0, 300, true},
                        Case{49, 50, true}, Case{50, 50, false}, Case{10, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.distance << " of " << c.limit);
    FlashWorld w;
    w.spawner->distancetospawn = c.limit;
    w.carAt(c.distance);
    w.frames(21);
    EXPECT_EQ(w.spawner->startspawn, c.spawns);
    EXPECT_EQ(w.spawned(), c.spawns ? 1 : 0);
  }
}

TEST(flash, TheFlagAtTheEndOfTheIntervalDecides) {
  FlashWorld w;
  w.frames(15);
  w.carAt(10);  // comes near late in the first interval and stays
  w.frames(6);
  EXPECT_EQ(w.spawned(), 1);
  w.frames(4);
  w.carAt(2000);  // leaves at 2.5 s
  w.frames(16);
  EXPECT_EQ(w.spawned(), 1) << "far at 4.1 s";
  w.frames(4);
  w.carAt(10);  // near from 4.5 s to 5 s only
  w.frames(5);
  w.carAt(2000);
  w.frames(11);
  EXPECT_EQ(w.spawned(), 1) << "a visit during the interval does not count";
}

TEST(flash, TheDistanceFollowsTheVehicleTheControllerDrivesNow) {
  FlashWorld w;
  w.carAt(2000);
  Object& other = w.engine().createObject("Truck");
  other.transform().setPosition(Vec3(0, 0, 20));
  w.frames(2);
  EXPECT_FALSE(w.spawner->startspawn);
  w.engine().findByType<play::GameManagerScript>()->Vehicle = &other;  // a hand-over
  w.frames(1);
  EXPECT_TRUE(w.spawner->startspawn);
}

TEST(flash, DeactivatingTheSpawnerEndsItsLoop) {
  FlashWorld w;
  w.carAt(10);
  w.frames(10);
  w.spawner->object().setActive(false);
  w.frames(5);
  w.spawner->object().setActive(true);
  w.frames(60);
  EXPECT_EQ(w.spawned(), 0) << "the scene starts the loop once; shown again, the spawner stays idle";
}

TEST(flash, WithoutALevelControllerNothingIsNear) {
  FlashWorld w(false);
  w.carAt(0);
  w.frames(45);
  EXPECT_EQ(w.spawner->controller(), nullptr);
  EXPECT_FALSE(w.spawner->startspawn);
  EXPECT_EQ(w.spawned(), 0);
}

}  // namespace
}  // namespace props::tests
