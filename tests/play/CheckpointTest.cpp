// Checkpoints: the player's vehicle records the last one passed, a revive puts it back there with
// that checkpoint spent, and other colliders change nothing. Also the two passive HUD components.
#include "UIControllerFixture.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "play/GameManagerScript.h"
#include "play/HPScript.h"
#include "play/checkpoint.h"

namespace play::tests {
namespace {

using platform::TriggerPhase;
using platform::Vec3;

// Delivers checkpoint triggers straight to the engine and checks two results: the record in
// GameManagerScript's statics and which objects are shown. The checkpoint tests build a level with
// checkpointScene, open it in a fresh Game and call pass for an Enter. The record belongs to the
// engine and not to the scene, so a test can seed it before openLevel and still read it after a
// revive has reloaded the level. The HUD test at the end uses no checkpoints; it runs ten frames
// and reads component fields, with NameContext turning an object reference into a name.
constexpr int NoticeId = 60, CheckAId = 61, TrackId = 62, CheckBId = 63, EnemyId = 64;

// The tolerance of 0.001 on each axis absorbs float rounding from parent transforms and Euler
// angles. The checks are non-fatal, so a miss lets the test run on and is reported at a line in
// here, not at the caller's.
void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

/// The level with a checkpoint notice, checkpoint A at (0, 0, 30) and checkpoint B under a track
/// object, at (0, 2, 60) in the world, and an enemy. `withNotice` false leaves the notice unset.
json checkpointScene(bool withNotice = true) {
  json scene = levelScene();
  // The fixed indexes rely on levelScene putting the component that owns this field first on its
  // first object.
  if (withNotice) scene["objects"][0]["components"][0]["CheckPointUi"] = NoticeId;
  // Added even when the field is left unset, so that a test can still look the object up. It
  // starts inactive, so seeing it shown proves that a checkpoint switched it on.
  scene["objects"].push_back({{"id", NoticeId}, {"name", "CheckPointUi"}, {"active", false}});
  const auto zone = [](int id, const char* name, Vec3 at) {
    return json{{"id", id},
                {"name", name},
                {"position", {at.x, at.y, at.z}},
                {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 4, 1}}}, {{"type", "checkpoint"}}}}};
  };
  scene["objects"].push_back(zone(CheckAId, "CheckPointA", Vec3(0, 0, 30)));
  scene["objects"].push_back({{"id", TrackId}, {"name", "Track"}, {"position", {0, 1, 50}}});
  // This position is local: (0, 1, 10) under the track at (0, 1, 50) gives (0, 2, 60) in the
  // world. The two differ, so a test can tell which one was recorded.
  json b = zone(CheckBId, "CheckPointB", Vec3(0, 1, 10));
  b["parent"] = TrackId;
  scene["objects"].push_back(b);
  scene["objects"].push_back({{"id", EnemyId}, {"name", "EnemyCar"}, {"tag", "Enemy"}});
  return scene;
}

/// `who` enters checkpoint `name`, as the physics world reports it.
void pass(Game& game, const std::string& name, const std::string& who = "Car") {
  // The zone comes first and the entering object second. Callers check the outcome with no frame
  // in between, so they rely on the script acting during the delivery.
  game.engine().deliverTrigger(TriggerPhase::Enter, game.object(name), game.object(who));
}

TEST(CheckpointTest, AReviveAfterPassingAThenBPutsTheVehicleAtBWithBSpentAndAArmed) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  auto& record = GameManagerScript::statics(game.engine());
  game.openLevel("3", checkpointScene());

  pass(game, "CheckPointA");
  EXPECT_EQ(record.checkpointname, "CheckPointA");
  expectNear(record.checkpointpostion, Vec3(0, 0, 30));
  EXPECT_FALSE(game.shown("CheckPointA"));
  EXPECT_TRUE(game.shown("CheckPointUi"));

  pass(game, "CheckPointB");
  EXPECT_EQ(record.checkpointname, "CheckPointB");
  expectNear(record.checkpointpostion, Vec3(0, 2, 60));  // its world position, not its local one
  EXPECT_FALSE(game.shown("CheckPointB"));

  // Moves and tilts the car away from B, so that a revive which placed nothing would fail the
  // position and angle checks below.
  game.object("Car").transform().setPosition(Vec3(0, -20, 80));
  game.object("Car").transform().setEulerAngles(Vec3(60, 0, 0));
  game.ui().LevelFailed();
  EXPECT_TRUE(game.shown("Revive"));
  game.ui().RevivePlayer();
  // The revive reloads the scene within these frames, so the car and checkpoints are looked up by
  // name again afterwards. The record reference stays usable because the statics are not part of
  // the scene.
  game.frame(2);

  expectNear(game.object("Car").transform().position(), Vec3(0, 2, 60));
  expectNear(game.object("Car").transform().eulerAngles(), Vec3(0, 0, 0));
  // Reads B's own flag, so an inactive Track parent could not pass for a spent checkpoint.
  EXPECT_FALSE(game.object("CheckPointB").activeSelf());
  EXPECT_TRUE(game.shown("CheckPointA"));
  EXPECT_FALSE(game.shown("CheckPointUi"));

  // A, not recorded, fires again in the reloaded scene.
  pass(game, "CheckPointA");
  EXPECT_EQ(record.checkpointname, "CheckPointA");
  expectNear(record.checkpointpostion, Vec3(0, 0, 30));
  EXPECT_FALSE(game.shown("CheckPointA"));
  EXPECT_TRUE(game.shown("CheckPointUi"));
}

struct BystanderCase {
  const char* name;
  const char* who;  // the object entering checkpoint A
  const char* tag;  // its tag
};

void PrintTo(const BystanderCase& c, std::ostream* os) { *os << c.name; }

class BystanderTest : public ::testing::TestWithParam<BystanderCase> {};

TEST_P(BystanderTest, OnlyAnObjectTaggedPlayerMovesTheCheckpoint) {
  const BystanderCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  auto& record = GameManagerScript::statics(game.engine());
  // Values that differ from a fresh record and from checkpoint A, so any write by the trigger
  // would show.
  record.checkpointname = "Earlier";
  record.checkpointpostion = Vec3(1, 2, 3);
  game.openLevel("3", checkpointScene());
  // Replaces the tag after loading. In the last case the real car enters as "player" instead of
  // "Player", which shows that the tag comparison respects case.
  game.object(c.who).setTag(c.tag);

  pass(game, "CheckPointA", c.who);
  EXPECT_EQ(record.checkpointname, "Earlier");
  expectNear(record.checkpointpostion, Vec3(1, 2, 3));
  EXPECT_TRUE(game.shown("CheckPointA"));
  EXPECT_FALSE(game.shown("CheckPointUi"));
}

INSTANTIATE_TEST_SUITE_P(Colliders, BystanderTest,
                         ::testing::Values(BystanderCase{"AnEnemy", "EnemyCar", "Enemy"},
                                           BystanderCase{"Untagged", "Track", "Untagged"},
                                           BystanderCase{"TheTagInOtherCase", "Car", "player"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckpointTest, WithoutANoticeTheCheckpointStillRecordsAndSpendsItself) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3", checkpointScene(false));
  pass(game, "CheckPointA");
  EXPECT_EQ(GameManagerScript::statics(game.engine()).checkpointname, "CheckPointA");
  EXPECT_FALSE(game.shown("CheckPointA"));
  EXPECT_FALSE(game.shown("CheckPointUi"));
}

/// Reads a component's fields as the dumps do, writing references as object names.
struct NameContext : platform::FieldContext {
  const platform::TypeRegistry* registry = nullptr;
  bool readRef(const platform::Json&, platform::Object*&, std::string& error) override {
    // Reading a reference is refused with an error, because the test uses this context to get
    // fields and not to set them.
    error = "read-only";
    return false;
  }
  platform::Json writeRef(const platform::Object* target) override {
    return target ? platform::Json(target->name()) : platform::Json(nullptr);
  }
  using platform::FieldContext::writeRef;
  const platform::TypeRegistry* types() const override { return registry; }
};

TEST(HudScriptsTest, TheHitPointLabelFindsItsOwnTextAndLeavesItAlone) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  json scene = levelScene();
  scene["objects"].push_back(
      {{"id", 70}, {"name", "HPLabel"}, {"components", {{{"type", "Text"}, {"text", "100"}}, {{"type", "HPScript"}}}}});
  // Has no Text beside the script, so its HP reference must stay null, which writeRef turns into a
  // JSON null.
  scene["objects"].push_back({{"id", 71}, {"name", "Bare"}, {"components", {{{"type", "HPScript"}}}}});
  scene["objects"].push_back({{"id", 72},
                              {"name", "FuelBar"},
                              {"components", {{{"type", "Image"}, {"fillAmount", 0.4}}, {{"type", "FuelBarScript"}}}}});
  game.openLevel("3", scene);
  game.frame(10);

  NameContext names;
  names.registry = &app::gameTypes();
  const auto hp = [&](const char* object) {
    const auto* c = game.object(object).getComponent<HPScript>();
    return c->typeInfo()->field("HP")->get(*c, names);
  };
  EXPECT_EQ(hp("HPLabel"), platform::Json("HPLabel"));
  EXPECT_EQ(hp("Bare"), platform::Json(nullptr));
  EXPECT_EQ(game.text("HPLabel"), "100");
  EXPECT_FLOAT_EQ(game.object("FuelBar").getComponent<platform::Image>()->fillAmount, 0.4f);
}

}  // namespace
}  // namespace play::tests
