// Scene load requests: when they take effect, which request wins, what survives a load, and names
// that are not in the catalogue.
#include "platform/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"

namespace platform::tests {
namespace {

using Lines = std::vector<std::string>;

// Builds a scene document with one object per name, ids counting up from 1 in list order, each
// holding a single Probe. None has a parent, so every name becomes a root. The expected hook lines
// below follow this list order.
nlohmann::json sceneOf(std::initializer_list<const char*> names) {
  nlohmann::json objects = nlohmann::json::array();
  int id = 1;
  for (const char* n : names) objects.push_back({{"id", id++}, {"name", n}, {"components", {{{"type", "Probe"}}}}});
  return {{"objects", objects}};
}

TEST(SceneManagerTest, ALoadRequestedMidFrameWaitsForTheEndOfTheFrame) {
  // At 50 frames per second a frame holds one physics step, so each object gives exactly one
  // physics line in the list below.
  EngineHarness h(50);
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("1", sceneOf({"A", "B", "C"})));
  e.scenes().addScene("2", sceneOf({"New"}));
  h.frames(1);
  Probe& b = *e.findByName("B")->getComponent<Probe>();
  Probe& c = *e.findByName("C")->getComponent<Probe>();
  // B comes before C, so the request is already made when C's frame hook runs. C's "in 1" lines
  // therefore show that the old scene stays active through the frame, late and gui hooks that
  // follow the request.
  b.on["frame"] = [](Probe& self) { EXPECT_TRUE(self.engine().scenes().load("2")); };
  for (const char* hook : {"frame", "late", "gui"})
    c.on[hook] = [&h](Probe&) { h.hooks().push_back("in " + h.engine().scenes().activeName()); };
  // Drops the lines from opening the scene and from the first frame, so the record starts with the
  // physics step of the frame under test.
  h.hooks().clear();
  h.frames(1);

  const Lines& lines = h.hooks();
  // The end of the range is exclusive: + 2 keeps "C:gui" and the "in 1" that C's own hook pushes
  // after it. The lines left out belong to the scene change at the end of the frame.
  const Lines frame(lines.begin(), std::find(lines.begin(), lines.end(), "C:gui") + 2);
  EXPECT_EQ(frame, (Lines{"A:physics", "B:physics", "C:physics", "A:frame", "B:frame", "C:frame", "in 1", "A:late",
                          "B:late", "C:late", "in 1", "A:gui", "B:gui", "C:gui", "in 1"}));
  // The new object is created and enabled within the frame that loads it, but its start and frame
  // hooks have to wait for the next frame.
  EXPECT_EQ(lines.back(), "New:enable");
  EXPECT_EQ(e.scenes().activeName(), "2");
  EXPECT_EQ(e.scenes().activeIndex(), 1);
  EXPECT_EQ(h.objectNames(), Lines{"New"});
}

TEST(SceneManagerTest, TheLastRequestOfAFrameWins) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("0", sceneOf({"Zero"})));
  e.scenes().addScene("1", sceneOf({"One"}));
  e.scenes().addScene("2", sceneOf({"Two"}));

  EXPECT_TRUE(e.scenes().load("1"));
  // A scene can be asked for by catalogue index too. The three scenes are named after their
  // positions, so index 2 is "2", and 3 below is one past the end.
  EXPECT_TRUE(e.scenes().load(2));
  EXPECT_FALSE(e.scenes().load("nowhere"));  // a refused request leaves the last good one
  EXPECT_FALSE(e.scenes().load(3));
  h.frames(1);
  EXPECT_EQ(e.scenes().activeName(), "2");
  EXPECT_EQ(h.objectNames(), Lines{"Two"});
  // The overridden request builds nothing at all; its objects are not made and then thrown away.
  EXPECT_EQ(h.count("One:create"), 0);

  EXPECT_TRUE(e.scenes().load(0));
  h.frames(1);
  EXPECT_EQ(e.scenes().activeIndex(), 0);
  EXPECT_EQ(h.objectNames(), Lines{"Zero"});
  EXPECT_FALSE(e.scenes().pending());
}

// Covers both ways to persist: FromFile by its scene data, Manager by a call at run time. Plain
// has the same tag as two survivors but no mark, so it shows that a tag does not save an object.
TEST(SceneManagerTest, PersistentObjectsSurviveLoadsAndCountForLookups) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 1, "name": "FromFile", "tag": "Keep", "persistent": true, "components": [{"type": "Probe"}]},
    {"id": 2, "name": "Manager", "components": [{"type": "Probe"}]},
    {"id": 3, "name": "Helper", "parent": 2, "tag": "Keep", "components": [{"type": "Marker", "value": 7}]},
    {"id": 4, "name": "Plain", "tag": "Keep", "components": [{"type": "Probe"}]}
  ]})"_json));
  e.scenes().addScene("2", sceneOf({"Level"}));
  // A Ref turns false once its object is destroyed, so it can still be tested after the load, when
  // a plain pointer would dangle.
  Ref<Object> plain = e.findByName("Plain");
  e.markPersistent(*e.findByName("Manager/Helper"));  // marks its root, Manager
  h.frames(1);
  e.scenes().load("2");
  h.frames(1);
  // Asking for the active scene is not skipped: Level is torn down and built again, which gives
  // the single Level:destroy expected below.
  e.scenes().load("2");  // a reload of the same scene
  h.frames(2);

  EXPECT_FALSE(plain);
  EXPECT_EQ(h.objectNames(), (Lines{"FromFile", "Manager", "Helper", "Level"}));
  EXPECT_EQ(h.count("Level:destroy"), 1);
  ASSERT_NE(e.findByName("Manager/Helper"), nullptr);
  EXPECT_EQ(e.findByType<Marker>(), e.findByName("Helper")->getComponent<Marker>());
  EXPECT_EQ(e.findByType<Marker>()->value, 7);
  // Plain was tagged "Keep" as well. The lookup finds two objects because Plain went with its
  // scene, while Helper lived on under Manager.
  EXPECT_EQ(e.findAllByTag("Keep"), (std::vector<Object*>{e.findByName("FromFile"), e.findByName("Helper")}));
  EXPECT_EQ(e.findByType<Probe>()->object().name(), "FromFile");
  // FromFile, Manager and Level; Helper is a child and does not count as a root.
  EXPECT_EQ(e.roots().size(), 3u);
}

TEST(SceneManagerTest, SurvivorsAreNotCreatedOrStartedAgain) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("1", sceneOf({"Keeper"})));
  e.scenes().addScene("2", sceneOf({"Level"}));
  e.markPersistent(*e.findByName("Keeper"));
  h.frames(1);
  e.scenes().load("2");
  h.frames(2);
  for (const char* hook : {"Keeper:create", "Keeper:enable", "Keeper:start"}) EXPECT_EQ(h.count(hook), 1) << hook;
  EXPECT_EQ(h.count("Keeper:disable"), 0);
  // One frame before the load and two after it: the survivor neither misses a frame nor gets an
  // extra one when the scenes change.
  EXPECT_EQ(h.count("Keeper:frame"), 3);
}

// A catalogue of file scenes next to files that are not in it.
class SceneCatalogueTest : public ::testing::Test {
protected:
  // Lists just Menu and 1 in build.json, then puts the same Intruder scene in three places outside
  // the list. Seen from the scenes folder these are "x", "../x" and "../../x", so a name joined to
  // a path would find a real file and Intruder would show up.
  SceneCatalogueTest() {
    namespace fs = std::filesystem;
    const fs::path content = root_ / "content";
    fs::create_directories(content / "scenes");
    writeFile(content / "build.json", R"({"scenes": ["Menu", "1"]})");
    writeFile(content / "scenes" / "Menu.json", sceneOf({"MenuObject"}).dump());
    writeFile(content / "scenes" / "1.json", sceneOf({"LevelObject"}).dump());
    const std::string intruder = sceneOf({"Intruder"}).dump();
    writeFile(content / "x.json", intruder);
    writeFile(content / "scenes" / "x.json", intruder);
    writeFile(root_ / "x.json", intruder);
    // Comes last because BuildSettings::load needs the catalogue file to be in place.
    h_ = std::make_unique<EngineHarness>(60, BuildSettings::load(content));
  }
  // Declared before h_, so the engine is destroyed before its content folder is removed.
  TempDir root_;
  std::unique_ptr<EngineHarness> h_;
};

TEST_F(SceneCatalogueTest, LoadsCatalogueScenesFromTheirFiles) {
  Engine& e = h_->engine();
  ASSERT_TRUE(e.openFirstScene("Menu"));
  EXPECT_EQ(h_->objectNames(), Lines{"MenuObject"});
  // Index 1 is the second entry of build.json's list, the scene named "1".
  EXPECT_TRUE(e.scenes().load(1));
  h_->frames(1);
  EXPECT_EQ(e.scenes().activeName(), "1");
  EXPECT_EQ(h_->objectNames(), Lines{"LevelObject"});
}

TEST_F(SceneCatalogueTest, NamesOutsideTheCatalogueAreRefusedAndNeverOpenedAsPaths) {
  Engine& e = h_->engine();
  EXPECT_FALSE(e.openFirstScene("x"));
  EXPECT_EQ(e.scenes().activeIndex(), -1);
  ASSERT_TRUE(e.openFirstScene("Menu"));
  for (const char* name : {"x", "../x", "../../x", "scenes/x", "/x", "", "Menu/../x"}) {
    EXPECT_FALSE(e.scenes().load(name)) << name;
    EXPECT_TRUE(h_->logged({fmt::format("Scene \"{}\"", name), "not in the build catalogue"})) << name;
  }
  // Loads take effect at the end of a frame, so a request wrongly accepted above would show only
  // after frames have run.
  h_->frames(2);
  EXPECT_EQ(e.scenes().activeName(), "Menu");
  EXPECT_EQ(h_->objectNames(), Lines{"MenuObject"});
  EXPECT_EQ(h_->count("Intruder:create"), 0);
}

}  // namespace
}  // namespace platform::tests
