// Scene load requests: when they take effect, which request wins, what survives a load, and names
// that are not in the catalogue.
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"

namespace platform::tests {
namespace {

using Lines = std::vector<std::string>;

// Builds a scene document with ids counted from 1 in the order given and one Probe per object, so
// each object's hooks can be followed by name. The three braces around "type" are, from the
// outside in, the component array, its one object and the key-value pair; dropping one changes the
// JSON shape.
nlohmann::json sceneOf(std::initializer_list<const char*> names) {
  nlohmann::json objects = nlohmann::json::array();
  int id = 1;
  for (const char* n : names) objects.push_back({{"id", id++}, {"name", n}, {"components", {{{"type", "Probe"}}}}});
  return {{"objects", objects}};
}

// B asks for scene 2 in its frame hook, and C, which runs after B, records the active scene in
// three later hooks. All three must still see scene 1.
TEST(SceneManagerTest, ALoadRequestedMidFrameWaitsForTheEndOfTheFrame) {
  EngineHarness h(50);
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("1", sceneOf({"A", "B", "C"})));
  e.scenes().addScene("2", sceneOf({"New"}));
  h.frames(1);
  Probe& b = *e.findByName("B")->getComponent<Probe>();
  Probe& c = *e.findByName("C")->getComponent<Probe>();
  b.on["frame"] = [](Probe& self) { EXPECT_TRUE(self.engine().scenes().load("2")); };
  // The recorded "in ..." line follows the hook's own line, so each pair shows which scene was
  // active at that point of the frame.
  for (const char* hook : {"frame", "late", "gui"})
    c.on[hook] = [&h](Probe&) { h.hooks().push_back("in " + h.engine().scenes().activeName()); };
  h.hooks().clear();
  h.frames(1);

  const Lines& lines = h.hooks();
  // The slice ends two entries past the start of "C:gui": it keeps that line and the "in 1" after
  // it, and leaves out the teardown and creation that follow at the end of the frame.
  const Lines frame(lines.begin(), std::find(lines.begin(), lines.end(), "C:gui") + 2);
  EXPECT_EQ(frame, (Lines{"A:physics", "B:physics", "C:physics", "A:frame", "B:frame", "C:frame", "in 1", "A:late",
                          "B:late", "C:late", "in 1", "A:gui", "B:gui", "C:gui", "in 1"}));
  // The new object is created and enabled in the same frame as the request, but its start and
  // first frame have not run yet.
  EXPECT_EQ(lines.back(), "New:enable");
  EXPECT_EQ(e.scenes().activeName(), "2");
  EXPECT_EQ(e.scenes().activeIndex(), 1);
  EXPECT_EQ(h.objectNames(), Lines{"New"});
}

// Four requests in one frame: two good ones, then an unknown name and an index past the last
// scene, 2. The result must be the second good one.
TEST(SceneManagerTest, TheLastRequestOfAFrameWins) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("0", sceneOf({"Zero"})));
  e.scenes().addScene("1", sceneOf({"One"}));
  e.scenes().addScene("2", sceneOf({"Two"}));

  EXPECT_TRUE(e.scenes().load("1"));
  EXPECT_TRUE(e.scenes().load(2));
  EXPECT_FALSE(e.scenes().load("nowhere"));  // a refused request leaves the last good one
  EXPECT_FALSE(e.scenes().load(3));
  h.frames(1);
  EXPECT_EQ(e.scenes().activeName(), "2");
  EXPECT_EQ(h.objectNames(), Lines{"Two"});
  // The superseded scene is not loaded and then replaced; its objects are never made.
  EXPECT_EQ(h.count("One:create"), 0);

  // Index 0 is a real request and must not be mistaken for no request.
  EXPECT_TRUE(e.scenes().load(0));
  h.frames(1);
  EXPECT_EQ(e.scenes().activeIndex(), 0);
  EXPECT_EQ(h.objectNames(), Lines{"Zero"});
  EXPECT_FALSE(e.scenes().pending());
}

// Objects survive in two ways here: FromFile through its flag in the scene file, and Manager
// through a call on its child. Plain has neither and shares the tag "Keep", so a lookup that still
// counted destroyed objects would show it.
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
  // A Ref turns empty once its object is destroyed, so it can be tested after the loads, where a
  // raw pointer would dangle.
  Ref<Object> plain = e.findByName("Plain");
  e.markPersistent(*e.findByName("Manager/Helper"));  // marks its root, Manager
  h.frames(1);
  e.scenes().load("2");
  h.frames(1);
  e.scenes().load("2");  // a reload of the same scene
  h.frames(2);

  EXPECT_FALSE(plain);
  EXPECT_EQ(h.objectNames(), (Lines{"FromFile", "Manager", "Helper", "Level"}));
  // The first load of scene 2 makes a Level, and the reload destroys it and makes another; the
  // survivors go through both.
  EXPECT_EQ(h.count("Level:destroy"), 1);
  ASSERT_NE(e.findByName("Manager/Helper"), nullptr);
  EXPECT_EQ(e.findByType<Marker>(), e.findByName("Helper")->getComponent<Marker>());
  EXPECT_EQ(e.findByType<Marker>()->value, 7);
  EXPECT_EQ(e.findAllByTag("Keep"), (std::vector<Object*>{e.findByName("FromFile"), e.findByName("Helper")}));
  // Survivors come before the objects of the new scene, so the first Probe found is FromFile's and
  // not Level's.
  EXPECT_EQ(e.findByType<Probe>()->object().name(), "FromFile");
  // The roots are FromFile, Manager and Level; Helper still hangs under Manager.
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
  // One frame before the request and two after it, with none lost or doubled by the load.
  EXPECT_EQ(h.count("Keeper:frame"), 3);
}

// The game's singletons keep the first instance, mark it to survive loads and destroy later copies.
struct KeeperStatics {
  // Kept in the engine's statics instead of a scene object, so it is still set when the next copy
  // is created.
  Ref<Probe> instance;
};

// Menu contains a Keeper, so each return to it creates another one that must give way to the
// first. The scenes opened are Menu, Level, Menu, Level, Menu: three Keepers created and two of
// them destroyed.
TEST(SceneManagerTest, ALaterCopyOfASingletonIsGoneBeforeItStartsOrSeesAFrame) {
  EngineHarness h;
  Engine& e = h.engine();
  h.onHook("Keeper", "create", [](Probe& self) {
    Ref<Probe>& instance = self.engine().statics<KeeperStatics>().instance;
    // The first Keeper finds the reference empty and claims it. A later copy finds another object
    // there, destroys itself and returns before it can take over the slot.
    if (instance && instance.get() != &self) {
      self.engine().destroy(self.object());
      return;
    }
    instance = &self;
    self.engine().markPersistent(self.object());
  });
  ASSERT_TRUE(h.open("Menu", sceneOf({"Keeper", "Menu"})));
  e.scenes().addScene("Level", sceneOf({"Level"}));
  h.frames(1);
  Probe* first = e.statics<KeeperStatics>().instance.get();
  for (const char* scene : {"Level", "Menu", "Level", "Menu"}) {
    e.scenes().load(scene);
    h.frames(2);
  }
  EXPECT_EQ(e.statics<KeeperStatics>().instance.get(), first);
  EXPECT_EQ(e.findAllByType<Probe>().size(), 2u) << "the first keeper and this menu";
  EXPECT_EQ(e.findByType<Probe>(), first);
  EXPECT_EQ(h.count("Keeper:create"), 3);
  EXPECT_EQ(h.count("Keeper:destroy"), 2);
  EXPECT_EQ(h.count("Keeper:start"), 1) << "the copies never start";
  // One frame after opening, plus two for each of the four loads.
  EXPECT_EQ(h.count("Keeper:frame"), 9) << "only the first keeper sees frames";
}

// The create hook of Redirect runs while its own load is taking effect. Its request must be
// neither carried out inside that load nor wiped when the load finishes, so it is still pending as
// index 2 and takes effect one frame later.
TEST(SceneManagerTest, ALoadRequestedWhileAnotherIsTakingEffectWaitsForTheNextFrame) {
  EngineHarness h;
  Engine& e = h.engine();
  ASSERT_TRUE(h.open("Menu", sceneOf({"Menu"})));
  e.scenes().addScene("Redirect", sceneOf({"Redirect"}));
  e.scenes().addScene("Final", sceneOf({"Final"}));
  h.onHook("Redirect", "create", [](Probe& self) { self.engine().scenes().load("Final"); });
  e.scenes().load("Redirect");
  h.frames(1);
  EXPECT_EQ(e.scenes().activeName(), "Redirect");
  EXPECT_EQ(e.scenes().pending(), 2);
  h.frames(1);
  EXPECT_EQ(e.scenes().activeName(), "Final");
  EXPECT_EQ(h.objectNames(), Lines{"Final"});
}

// First acts on two objects whose turn has not come. Second is switched off and gets no create
// hook. Third is marked for destruction, which is deferred, so it still runs create and enable
// before disable and destroy.
TEST(SceneManagerTest, HooksOfALoadMayDeactivateOrDestroyObjectsLaterInTheFile) {
  EngineHarness h;
  h.onHook("First", "create", [](Probe& self) {
    Engine& e = self.engine();
    // Both lookups are dereferenced at once, so all objects of the file must exist before the
    // first create hook runs.
    e.findByNameIncludingInactive("Second")->setActive(false);
    e.destroy(*e.findByNameIncludingInactive("Third"));
  });
  ASSERT_TRUE(h.open("1", sceneOf({"First", "Second", "Third"})));
  EXPECT_EQ(h.hooks(), (Lines{"First:create", "First:enable", "Third:create", "Third:enable", "Third:disable",
                              "Third:destroy"}))
      << "as after a load at the end of a frame, what the load's hooks destroy is gone before the first frame";
  h.frames(1);
  EXPECT_EQ(h.objectNames(), (Lines{"First", "Second"}));
  EXPECT_EQ(h.count("Second:create"), 0);
  EXPECT_EQ(h.count("Third:start"), 0);

  // The same during play.
  h.engine().scenes().addScene("2", sceneOf({"First", "Second", "Third"}));
  // Without this, the hooks of the first load would be counted again below.
  h.hooks().clear();
  h.engine().scenes().load("2");
  h.frames(2);
  EXPECT_EQ(h.objectNames(), (Lines{"First", "Second"}));
  EXPECT_EQ(h.count("Third:destroy"), 1);
  EXPECT_EQ(h.count("Third:start"), 0);
}

// A catalogue of file scenes next to files that are not in it.
class SceneCatalogueTest : public ::testing::Test {
protected:
  // Puts an Intruder file wherever a name used as a path might lead: "x" to scenes/x.json, "../x"
  // to content/x.json and "../../x" to x.json in the root. If a name were opened as a path, an
  // Intruder would appear. The harness comes last because the build settings are read from the
  // finished folder.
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
    h_ = std::make_unique<EngineHarness>(60, BuildSettings::load(content));
  }
  // Declared before the harness, so it is destroyed after it and the folder exists for as long as
  // the engine does.
  TempDir root_;
  std::unique_ptr<EngineHarness> h_;
};

TEST_F(SceneCatalogueTest, LoadsCatalogueScenesFromTheirFiles) {
  Engine& e = h_->engine();
  ASSERT_TRUE(e.openFirstScene("Menu"));
  EXPECT_EQ(h_->objectNames(), Lines{"MenuObject"});
  // This is the index 1, which here happens to be the scene named "1" as well.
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
  // Gives a request that was wrongly accepted time to take effect before the scene is checked.
  h_->frames(2);
  EXPECT_EQ(e.scenes().activeName(), "Menu");
  EXPECT_EQ(h_->objectNames(), Lines{"MenuObject"});
  EXPECT_EQ(h_->count("Intruder:create"), 0);
}

}  // namespace
}  // namespace platform::tests
