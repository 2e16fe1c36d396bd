// Scene files: malformed ones are refused whole with a message that names the file, the object and
// the field, and the game stays on the scene it had; prefab instances with overrides.
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"

namespace platform::tests {
namespace {

using Lines = std::vector<std::string>;

// One faulty scene document and the words its refusal must contain. The entries are plain
// literals, so the cases can be listed in a parameter table without any setup.
struct RefusalCase {
  // Doubles as the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores. The test body also compares it with "BrokenJson", so renaming that case
  // changes which text it is fed.
  const char* name;
  const char* objects;  // entries after "Early" (id 1, a Probe) and "Bare" (id 3, no components)
  // Each fragment must occur somewhere in the one logged line; their order and the words between
  // them are left open, so messages can be reworded around them.
  std::vector<const char*> fragments;
  // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
  // the raw bytes of the struct when a case fails.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Builds a content folder on disk for a case and starts an engine on it. The folder belongs to the
// fixture and the harnesses are locals of the test body, so the files outlive each engine that
// reads them. A second call writes the same paths again and gives an engine with no history.
class SceneRefusalTest : public ::testing::TestWithParam<RefusalCase> {
protected:
  // content/scenes/Good.json holds Keeper; content/scenes/Bad.json the case's document.
  std::unique_ptr<EngineHarness> harness(const std::string& badText) {
    namespace fs = std::filesystem;
    const fs::path content = root_ / "content";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "prefabs");
    // "Bad" is listed on purpose: a name in the catalogue gets past the request check, so the
    // refusal has to come from reading the file.
    writeFile(content / "build.json", R"({"scenes": ["Good", "Bad"]})");
    writeFile(content / "scenes" / "Good.json",
              R"({"objects": [{"id": 1, "name": "Keeper", "components": [{"type": "Probe"}]}]})");
    writeFile(content / "scenes" / "Bad.json", badText);
    // The prefab cases depend on this shape: the root 0 has a Probe, the child 1 has no
    // components, and there is no object 9. An override of a Probe on "1" therefore fails for the
    // missing component, and one on "9" for the missing object.
    writeFile(content / "prefabs" / "Crate.json", R"({"objects": [
      {"id": 0, "name": "Crate", "components": [{"type": "Probe"}]},
      {"id": 1, "name": "Lid", "parent": 0}]})");
    return std::make_unique<EngineHarness>(60, BuildSettings::load(content));
  }
  // Puts the case's entries behind two valid ones. Ids 1 and 3 are taken, which is why the cases
  // use 2 and 4 for their own objects, and why DuplicateId reuses 1. The text must hold at least
  // one entry, because a comma already precedes it.
  static std::string document(const char* objects) {
    return std::string(R"({"objects": [{"id": 1, "name": "Early", "components": [{"type": "Probe"}]},)"
                       R"({"id": 3, "name": "Bare"},)") +
           objects + "]}";
  }
  TempDir root_;
};

// Runs each bad document twice: first as a load during play, where the old scene must carry on
// untouched, then as the first scene of a new engine, where there is nothing to fall back on.
TEST_P(SceneRefusalTest, IsRefusedWholeAndTheGameStaysOnItsScene) {
  const RefusalCase& c = GetParam();
  // BrokenJson supplies a whole truncated document, so it is used as it stands; the other cases
  // hold just object entries and need the wrapper. The conversion to std::string makes this a
  // comparison of text rather than of pointers.
  const std::string text = std::string(c.name) == "BrokenJson" ? std::string(c.objects) : document(c.objects);
  auto h = harness(text);
  Engine& e = h->engine();
  ASSERT_TRUE(e.openFirstScene("Good"));
  h->frames(1);

  EXPECT_TRUE(e.scenes().load("Bad")) << "the name is in the catalogue; the file is read at the end of the frame";
  h->frames(1);
  // The log is not cleared after the opening, so a count of one also shows that opening Good and
  // running a frame logged nothing. It is an ASSERT because the lines below index the first entry.
  ASSERT_EQ(h->log().size(), 1u);
  for (const char* fragment : c.fragments) EXPECT_NE(h->log()[0].find(fragment), std::string::npos) << fragment;
  EXPECT_NE(h->log()[0].find("scenes/Bad.json"), std::string::npos);
  EXPECT_NE(h->log()[0].find("staying on scene \"Good\""), std::string::npos);
  EXPECT_EQ(e.scenes().activeName(), "Good");
  EXPECT_EQ(h->objectNames(), Lines{"Keeper"});
  // Early is valid and stands before the faulty entry in the wrapped documents. A loader that
  // created objects while still checking would have run its create hook by now.
  EXPECT_EQ(h->count("Early:create"), 0);
  EXPECT_EQ(h->count("Keeper:disable"), 0);
  h->frames(1);
  // Three frames: one before the request, one that ends with the refusal, and one after it.
  EXPECT_EQ(h->count("Keeper:frame"), 3) << "the old scene keeps running";
  // The refused request is dropped, not kept for another attempt on the next frame.
  EXPECT_FALSE(e.scenes().pending());

  // The same file as the first scene: refused, nothing open.
  auto fresh = harness(text);
  // Here the failure comes back as the return value at once, whereas load() above returned true
  // and the fault surfaced at the end of the frame.
  EXPECT_FALSE(fresh->engine().openFirstScene("Bad"));
  // An active index of -1 means that no scene is open; 0 is a valid scene.
  EXPECT_EQ(fresh->engine().scenes().activeIndex(), -1);
  EXPECT_EQ(fresh->objectNames(), Lines{});
  EXPECT_TRUE(fresh->logged({"scenes/Bad.json", "no scene is open"}));
}

// The cases run from the file as a whole through components, fields, event bindings and object
// properties to parents and prefabs. Several lean on the wrapper: "peer": 3 names Bare, which has
// no Probe, and the event targets name Early, which has one. IntOutOfRange uses 3000000000, above
// the 32-bit maximum of 2147483647. In ParentCycle object 2 hangs under 4 and 4 under 2, and the
// message must name object 4. The last argument turns each case name into the test suffix.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneRefusalTest,
    ::testing::Values(
        RefusalCase{"BrokenJson", R"({"objects": [{"id": 1, "name": "Early")", {"not valid JSON"}},
        RefusalCase{"ComponentsNotAList", R"({"id": 2, "name": "Car", "components": {"type": "Probe"}})",
                    {"object 2 \"Car\"", "\"components\""}},
        RefusalCase{"UnknownComponentType", R"({"id": 2, "name": "Car", "components": [{"type": "Nope"}]})",
                    {"object 2 \"Car\"", "\"Nope\""}},
        RefusalCase{"UnknownField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "bogus": 1}]})",
                    {"object 2 \"Car\"", "Probe", "\"bogus\""}},
        RefusalCase{"BoolField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "flag": 1}]})",
                    {"object 2 \"Car\"", "Probe", "field \"flag\"", "true or false"}},
        RefusalCase{"IntField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "counter": 1.5}]})",
                    {"object 2 \"Car\"", "field \"counter\"", "whole number"}},
        RefusalCase{"IntOutOfRange",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "counter": 3000000000}]})",
                    {"object 2 \"Car\"", "field \"counter\"", "out of range"}},
        RefusalCase{"FloatField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "speed": "fast"}]})",
                    {"object 2 \"Car\"", "field \"speed\"", "number"}},
        RefusalCase{"StringField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "label": 3}]})",
                    {"object 2 \"Car\"", "field \"label\"", "string"}},
        RefusalCase{"Vec3Field", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "offset": [1, 2]}]})",
                    {"object 2 \"Car\"", "field \"offset\"", "3 numbers"}},
        RefusalCase{"RefField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "target": true}]})",
                    {"object 2 \"Car\"", "field \"target\"", "object id"}},
        RefusalCase{"RefWithABadHandle",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "target": {"$handle": ["a", 1]}}]})",
                    {"object 2 \"Car\"", "field \"target\"", "object id"}},
        RefusalCase{"ComponentRefToObjectWithoutIt",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "peer": 3}]})",
                    {"object 2 \"Car\"", "field \"peer\"", "no component"}},
        RefusalCase{"RefToMissingObject",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "target": 99}]})",
                    {"object 2 \"Car\"", "field \"target\"", "missing object 99"}},
        RefusalCase{"RunTimeField", R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "runs": 3}]})",
                    {"object 2 \"Car\"", "field \"runs\"", "run-time"}},
        RefusalCase{"EnabledNotBool",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "enabled": "no"}]})",
                    {"object 2 \"Car\"", "\"enabled\""}},
        RefusalCase{"EventUnknownOperation",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "onFire": [
                      {"target": 1, "type": "Probe", "op": "Nope"}]}]})",
                    {"object 2 \"Car\"", "field \"onFire\"", "binding 0", "\"Nope\""}},
        RefusalCase{"EventArgumentOfTheWrongKind",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "onFire": [
                      {"target": 1, "type": "Probe", "op": "Add", "arg": "x"}]}]})",
                    {"object 2 \"Car\"", "field \"onFire\"", "Probe.Add", "int"}},
        RefusalCase{"EventObjectBindingOtherThanSetActive",
                    R"({"id": 2, "name": "Car", "components": [{"type": "Probe", "onFire": [
                      {"target": 1, "type": "Object", "op": "Destroy"}]}]})",
                    {"object 2 \"Car\"", "field \"onFire\"", "SetActive"}},
        RefusalCase{"NameNotAString", R"({"id": 2, "name": 5})", {"object 2", "\"name\""}},
        RefusalCase{"ActiveNotABool", R"({"id": 2, "name": "Car", "active": "yes"})",
                    {"object 2 \"Car\"", "\"active\""}},
        RefusalCase{"PositionNotThreeNumbers", R"({"id": 2, "name": "Car", "position": [1, "a", 3]})",
                    {"object 2 \"Car\"", "\"position\""}},
        RefusalCase{"UnknownLayer", R"({"id": 2, "name": "Car", "layer": "Nowhere"})",
                    {"object 2 \"Car\"", "layer", "Nowhere"}},
        RefusalCase{"DuplicateId", R"({"id": 1, "name": "Again"})", {"object 1 \"Again\"", "id"}},
        RefusalCase{"MissingParent", R"({"id": 2, "name": "Car", "parent": 77})",
                    {"object 2 \"Car\"", "parent 77"}},
        RefusalCase{"ParentCycle",
                    R"({"id": 2, "name": "Car", "parent": 4}, {"id": 4, "name": "Wheel", "parent": 2})",
                    {"object 4 \"Wheel\"", "\"parent\""}},
        RefusalCase{"OwnParent", R"({"id": 2, "name": "Car", "parent": 2})", {"object 2 \"Car\"", "\"parent\""}},
        RefusalCase{"MissingPrefab", R"({"id": 2, "prefab": "Nowhere"})", {"prefab instance 2", "Nowhere"}},
        RefusalCase{"PrefabNameWithAPath", R"({"id": 2, "prefab": "../scenes/Good"})",
                    {"prefab instance 2", "path"}},
        RefusalCase{"OverrideOfAMissingPrefabObject", R"({"id": 2, "prefab": "Crate", "overrides": {"9": {}}})",
                    {"prefab instance 2", "9"}},
        RefusalCase{"OverrideOfAMissingComponent",
                    R"({"id": 2, "prefab": "Crate", "overrides": {"1": {"Probe": {"counter": 1}}}})",
                    {"object 2/1 \"Lid\"", "Probe"}},
        RefusalCase{"OverrideWithAWrongValue",
                    R"({"id": 2, "prefab": "Crate", "overrides": {"0": {"Probe": {"counter": "x"}}}})",
                    {"object 2 \"Crate\"", "field \"counter\"", "whole number"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A car prefab: the body refers to its wheel, the wheel back to the body.
const nlohmann::json carPrefab = R"({"objects": [
  {"id": 0, "name": "Car", "components": [{"type": "Probe", "counter": 1, "target": 1, "label": "car"}]},
  {"id": 1, "name": "Wheel", "parent": 0, "position": [0, -1, 0],
   "components": [{"type": "Probe", "peer": 0, "label": "wheel"}]}
]})"_json;

// Places one prefab twice and checks that each copy has its own values and references. Ids written
// in the prefab are resolved inside the copy, while ids in an override are resolved in the scene.
TEST(ScenePrefabTest, InstancesTakeRootAndChildOverridesAndKeepTheirOwnReferences) {
  EngineHarness h;
  Engine& e = h.engine();
  e.scenes().addPrefab("Car", carPrefab);
  // Instance 9 changes its root through the entry itself and both objects through "overrides",
  // which is keyed by the id inside the prefab. Driver reaches into the instance: "9/1" is its
  // wheel, and plain 9 is its root.
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 9, "prefab": "Car", "name": "PlayerCar", "tag": "Player", "position": [10, 0, 0], "overrides": {
      "0": {"Probe": {"counter": 5}},
      "1": {"name": "FrontWheel", "active": false, "Probe": {"label": "front", "target": 2}}}},
    {"id": 10, "prefab": "Car", "overrides": {"0": {"name": "Spare", "Probe": {"enabled": false}}}},
    {"id": 2, "name": "Driver", "components": [{"type": "Probe", "target": "9/1", "peer": 9}]}
  ]})"_json));

  Object* player = e.findByName("PlayerCar");
  ASSERT_NE(player, nullptr);
  Object* front = player->findChild("FrontWheel");
  ASSERT_NE(front, nullptr);
  Probe& body = *player->getComponent<Probe>();
  Probe& wheel = *front->getComponent<Probe>();
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->parent(), nullptr);
  EXPECT_EQ(body.counter, 5);
  EXPECT_EQ(body.label, "car");
  // The prefab says "target": 1, which becomes this copy's wheel. The link holds although the
  // wheel was renamed and made inactive, because it goes by id.
  EXPECT_EQ(body.target.get(), front);
  EXPECT_FALSE(front->activeSelf());
  EXPECT_EQ(wheel.label, "front");
  EXPECT_EQ(wheel.peer.get(), &body);
  EXPECT_EQ(wheel.target.get(), e.findByName("Driver")) << "override values name the scene's ids";
  // The entry moves the root to (10, 0, 0) and the wheel keeps its local (0, -1, 0) from the
  // prefab, so its world position is (10, -1, 0). The tolerance allows for float rounding.
  EXPECT_LT(glm::length(front->transform().position() - Vec3(10, -1, 0)), 1e-5f);

  Object* spare = e.findByName("Spare");
  ASSERT_NE(spare, nullptr);
  Probe& spareBody = *spare->getComponent<Probe>();
  EXPECT_FALSE(spareBody.enabled());
  // Still the prefab's own 1: the 5 given to the first instance was applied to that copy and did
  // not leak into the shared prefab.
  EXPECT_EQ(spareBody.counter, 1);
  Object* spareWheel = spare->findChild("Wheel");
  ASSERT_NE(spareWheel, nullptr);
  EXPECT_TRUE(spareWheel->activeSelf());
  // The second copy links its own body and wheel, not those of PlayerCar, although both come from
  // the same ids 0 and 1.
  EXPECT_EQ(spareBody.target.get(), spareWheel);
  EXPECT_EQ(spareWheel->getComponent<Probe>()->peer.get(), &spareBody);

  Probe& driver = *e.findByName("Driver")->getComponent<Probe>();
  EXPECT_EQ(driver.target.get(), front);
  EXPECT_EQ(driver.peer.get(), &body);
}

// Ferry contains a Car, so ids gain a step per level: 5 is the ferry, "5/4" the car inside it and
// "5/4/1" that car's wheel. Overrides from both levels must hold at the same time.
TEST(ScenePrefabTest, NestedInstancesAreNamedByTheirPath) {
  EngineHarness h;
  Engine& e = h.engine();
  e.scenes().addPrefab("Car", carPrefab);
  e.scenes().addPrefab("Ferry", R"({"objects": [
    {"id": 0, "name": "Ferry"},
    {"id": 4, "prefab": "Car", "parent": 0, "name": "Cargo", "overrides": {"1": {"Probe": {"label": "deck"}}}}
  ]})"_json);
  // The key "4" is an id inside Ferry that is itself a prefab instance, so the override lands on
  // the root object of that Car and raises its counter from 1 to 8.
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 5, "prefab": "Ferry", "overrides": {"4": {"Probe": {"counter": 8}}}},
    {"id": 6, "name": "Watcher", "components": [{"type": "Probe", "target": "5/4/1", "peer": "5/4"}]}
  ]})"_json));
  // This path is made of object names, unlike the id path "5/4/1" in the scene file; both must
  // lead to the same wheel.
  Object* wheel = e.findByName("Ferry/Cargo/Wheel");
  ASSERT_NE(wheel, nullptr);
  // The label was set by the override inside Ferry, and the scene's own override of the car does
  // not undo it.
  EXPECT_EQ(wheel->getComponent<Probe>()->label, "deck");
  Probe& cargo = *e.findByName("Ferry/Cargo")->getComponent<Probe>();
  EXPECT_EQ(cargo.counter, 8);
  Probe& watcher = *e.findByName("Watcher")->getComponent<Probe>();
  EXPECT_EQ(watcher.target.get(), wheel);
  EXPECT_EQ(watcher.peer.get(), &cargo);
}

// Expanding Loop yields another Loop without end, so a limit on nesting has to stop it.
// Registering the prefab raises no complaint here; the refusal comes when a scene uses it.
TEST(ScenePrefabTest, APrefabThatContainsItselfIsRefused) {
  EngineHarness h;
  h.engine().scenes().addPrefab("Loop", R"({"objects": [{"id": 0, "prefab": "Loop"}]})"_json);
  EXPECT_FALSE(h.open("1", R"({"objects": [{"id": 1, "prefab": "Loop"}]})"_json));
  EXPECT_TRUE(h.logged({"Loop", "nest too deeply"}));
  // No object of the partly expanded prefab is left behind.
  EXPECT_EQ(h.objectNames(), Lines{});
}

}  // namespace
}  // namespace platform::tests
