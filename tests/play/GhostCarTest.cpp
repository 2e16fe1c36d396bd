// The ghost of a level's best run: a see-through copy of that run's vehicle that follows the
// recorded poses by the time since the level opened, and that stays away when the player has
// switched it off, when there is no best run, or when the race does not start where it did.
#include "GameManagerScriptFixture.h"

#include "common/ProgressKeys.h"
#include "common/RunRecords.h"
#include "platform/render/MeshRenderer.h"
#include "play/GhostCar.h"

namespace play::tests {
namespace {

constexpr int Ghost = 40;
constexpr int Car1Body = 41;

class GhostCarTest : public LevelFixture {
protected:
  /// The fixture's level with a body on the second car and the ghost; the best run drove the second
  /// car from z = 20 to z = 30 in one second, turning half round about X on the way.
  Json ghostScene() {
    Json doc = scene();
    manager(doc)["Vehicles"] = {Car1, Car0};  // the player drives Car1 (index 0), from z = 20
    Json body = object(Car1Body, "Body", {{{"type", "MeshRenderer"}, {"shape", 0}, {"color", {0.9, 0.1, 0.1, 1}}}});
    body["parent"] = Car1;
    body["position"] = {0, 0.5, 0};
    body["scale"] = {2, 1, 4};
    doc["objects"].push_back(body);
    doc["objects"].push_back(object(Ghost, "Ghost", {{{"type", "GhostCar"}}}));
    return doc;
  }

  void bestRun(int vehicle = 0) {
    common::GhostTrack track;
    track.vehicle = vehicle;
    track.poses = {{0.0, {0, 0, 20}, platform::Quat(1, 0, 0, 0)},
                   {1.0, {0, 0, 30}, glm::angleAxis(glm::radians(180.0f), platform::Vec3(1, 0, 0))}};
    engine().service<common::RunRecords>().ghosts["1"] = track;
  }

  GhostCar& ghost() { return *named("Ghost").getComponent<GhostCar>(); }
  platform::Object* model() { return named("Ghost").findChild("GhostModel"); }
};

TEST_F(GhostCarTest, FollowsTheBestRunsPosesAsASeeThroughCopyOfItsVehicleAndGoesAfterItsEnd) {
  bestRun();
  open(ghostScene());
  ASSERT_TRUE(ghost().racing());
  platform::Object* copy = model();
  ASSERT_NE(copy, nullptr);
  // The copy has the body, where the vehicle has it, and nothing that takes part in the level.
  platform::Object* body = copy->findChild("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->transform().localPosition(), platform::Vec3(0, 0.5f, 0));
  EXPECT_EQ(body->transform().localScale(), platform::Vec3(2, 1, 4));
  const auto* mesh = body->getComponent<platform::MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_LT(mesh->color.w, 1.0f) << "see-through";
  EXPECT_FALSE(mesh->castShadows);
  EXPECT_EQ(body->components().size(), 1u);

  // Half a second after the level opened: halfway, turned a quarter round.
  seconds(0.48);
  platform::Transform& t = named("Ghost").transform();
  EXPECT_NEAR(t.position().z, 25.0f, 0.01f);
  EXPECT_NEAR(glm::degrees(glm::angle(t.rotation())), 90.0f, 0.5f);
  seconds(0.5);
  EXPECT_NEAR(t.position().z, 30.0f, 0.01f) << "at the end of the track it stays at its last pose";
  EXPECT_TRUE(copy->activeInHierarchy());
  seconds(0.6);
  EXPECT_FALSE(copy->activeInHierarchy()) << "past its finish the ghost is gone";
}

struct NoGhost {
  const char* what;
  bool best;
  bool switchedOff;
  float startZ;
};

class GhostCarAbsentTest : public GhostCarTest, public ::testing::WithParamInterface<NoGhost> {};

TEST_P(GhostCarAbsentTest, RacesNoGhost) {
  const NoGhost& c = GetParam();
  if (c.best) bestRun();
  if (c.switchedOff) engine().prefs().setInt(play::ProgressKeys::ghost, 0);
  Json doc = ghostScene();
  for (Json& o : doc["objects"])
    if (o["id"] == Car1) o["position"] = {0, 0, c.startZ};
  open(doc);
  seconds(0.5);
  EXPECT_FALSE(ghost().racing());
  EXPECT_EQ(model(), nullptr) << "nothing is built";
}

INSTANTIATE_TEST_SUITE_P(Cases, GhostCarAbsentTest,
                         ::testing::Values(NoGhost{"SwitchedOffInTheSettings", true, true, 20},
                                           NoGhost{"NoBestRun", false, false, 20},
                                           NoGhost{"RevivedAtACheckpointFurtherOn", true, false, 70}),
                         [](const ::testing::TestParamInfo<NoGhost>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace play::tests
