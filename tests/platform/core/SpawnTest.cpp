// Spawning copies of templates and instances of prefabs: which fields travel, where references
// inside and outside the copy point, and where the copy is placed.
#include <gtest/gtest.h>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"

namespace platform::tests {
namespace {

::testing::AssertionResult near(const Vec3& a, const Vec3& b) {
  // Compares the length of the difference, so errors on all axes count together. A failure prints
  // only the first vector, so the measured value goes there.
  if (glm::length(a - b) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ")";
}

// One template with references in both directions across its edge, which the tests spawn whole, in
// part or under a parent. The pointers lead to probes made through h and are good for as long as h
// lives and their objects are not destroyed.
class SpawnTest : public ::testing::Test {
protected:
  // Base [Probe] outside the template; Tank [Probe, Marker disabled] with children Turret [Probe]
  // and Hidden (inactive). Tank's probe refers into the template (Turret) and out of it (Base).
  void SetUp() override {
    Engine& e = h.engine();
    base = &h.probe("Base");
    tank = &h.probe("Tank");
    // The template stands far from every spawn point used below, so a copy that kept its position
    // would be noticed.
    tank->object().transform().setPosition({100, 0, 0});
    turret = &h.probe("Turret", &tank->object());
    turret->object().transform().setLocalPosition({0, 1, 0});
    turret->object().setTag("Gun");
    turret->object().setLayer(5);
    e.createObject("Hidden", &tank->object()).setActive(false);
    Marker& m = tank->object().addComponent<Marker>();
    m.value = 7;
    m.setEnabled(false);

    tank->counter = 3;
    tank->speed = 1.5f;
    tank->flag = true;
    tank->label = "tank";
    tank->offset = {1, 2, 3};
    tank->target = &turret->object();
    tank->peer = base;
    // Unlike the fields set above, runs is run-time state: a copy must show 0 here, not 9.
    tank->runs = 9;
    // The first binding targets an object inside the template and the second one outside it, so
    // one list covers both outcomes. The int argument shows that its kind travels too.
    tank->onFire.bindings = {{&turret->object(), "Probe", "Fire", {}}, {&base->object(), "Probe", "Add", Arg{2}}};
    turret->target = &tank->object();
    turret->peer = tank;
    // The template gets through its first frame here, so its own start hooks do not mix with those
    // of a copy.
    h.frames(1);
  }
  EngineHarness h;
  Probe* base = nullptr;
  Probe* tank = nullptr;
  Probe* turret = nullptr;
};

TEST_F(SpawnTest, CopiesEditorFieldsAndPlacesTheCopy) {
  Object* copy = h.engine().spawn(tank->object(), {1, 2, 3}, quatFromEuler({0, 90, 0}));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &tank->object());
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_TRUE(near(copy->transform().position(), {1, 2, 3}));
  // A turn of 90 degrees about Y takes forward from +Z to +X.
  EXPECT_TRUE(near(copy->transform().forward(), {1, 0, 0}));

  Probe& p = *copy->getComponent<Probe>();
  EXPECT_EQ(p.counter, 3);
  EXPECT_EQ(p.speed, 1.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "tank");
  EXPECT_TRUE(near(p.offset, {1, 2, 3}));
  EXPECT_EQ(p.runs, 0) << "run-time state is not copied";
  Marker& m = *copy->getComponent<Marker>();
  EXPECT_EQ(m.value, 7);
  EXPECT_FALSE(m.enabled());

  Object* gun = copy->findChild("Turret");
  ASSERT_NE(gun, nullptr);
  EXPECT_NE(gun, &turret->object());
  EXPECT_EQ(gun->tag(), "Gun");
  EXPECT_EQ(gun->layer(), 5);
  // The turret sits 1 above the tank, and a turn about Y leaves that offset alone: (1, 2, 3) plus
  // (0, 1, 0) is (1, 3, 3).
  EXPECT_TRUE(near(gun->transform().position(), {1, 3, 3}));
  ASSERT_NE(copy->findChild("Hidden"), nullptr);
  EXPECT_FALSE(copy->findChild("Hidden")->activeSelf());
}

TEST_F(SpawnTest, ReferencesInsideTheCopyPointIntoItAndOthersStay) {
  Object* copy = h.engine().spawn(tank->object(), {0, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  Probe& p = *copy->getComponent<Probe>();
  Object* gun = copy->findChild("Turret");
  Probe& g = *gun->getComponent<Probe>();
  EXPECT_EQ(p.target.get(), gun);
  EXPECT_EQ(p.peer.get(), base);
  // The root of the copy counts as inside it, so a child's reference to the template's root moves
  // to the new root.
  EXPECT_EQ(g.target.get(), copy);
  EXPECT_EQ(g.peer.get(), &p);
  ASSERT_EQ(p.onFire.bindings.size(), 2u);
  EXPECT_EQ(p.onFire.bindings[0].target.get(), gun);
  EXPECT_EQ(p.onFire.bindings[1].target.get(), &base->object());
  EXPECT_EQ(argKindOf(p.onFire.bindings[1].arg), ArgKind::Int);

  EXPECT_EQ(tank->target.get(), &turret->object()) << "the template is unchanged";
  EXPECT_EQ(turret->peer.get(), tank);
}

// Only the turret's subtree is copied. The tank lies outside it, so target and peer stay on the
// original tank although it is the template's parent.
TEST_F(SpawnTest, ACopyOfAChildKeepsItsReferenceToTheOldParent) {
  Object* copy = h.engine().spawn(turret->object(), {0, 5, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->getComponent<Probe>()->target.get(), &tank->object());
  EXPECT_EQ(copy->getComponent<Probe>()->peer.get(), tank);
}

TEST_F(SpawnTest, ACopyUnderAParentIsPlacedInWorldSpace) {
  base->object().transform().setPosition({10, 0, 0});
  base->object().transform().setLocalScale({2, 2, 2});
  // The position is a world position: under a parent at (10, 0, 0) with scale 2 the local one
  // becomes (-4.5, 1, 1.5). Taken as local, (1, 2, 3) would land at (12, 4, 6).
  Object* copy = h.engine().spawn(tank->object(), {1, 2, 3}, Quat(1, 0, 0, 0), &base->object());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), &base->object());
  EXPECT_TRUE(near(copy->transform().position(), {1, 2, 3}));
}

TEST_F(SpawnTest, TheCopyIsCreatedAtOnceAndStartedOnTheNextFrame) {
  h.hooks().clear();
  Object* copy = h.engine().spawn(tank->object(), {0, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The prefix is read from the copy, so the test does not depend on how a copy is named.
  const std::string root = copy->name() + ":";
  // Create and enable run inside spawn, the root's pair before the child's, and no start is logged
  // until a frame is run.
  EXPECT_EQ(h.hooks(), (std::vector<std::string>{root + "create", root + "enable", "Turret:create", "Turret:enable"}));
  h.hooks().clear();
  h.frames(1);
  EXPECT_EQ(h.count(root + "start"), 1);
  EXPECT_EQ(h.count("Turret:start"), 1);
}

TEST(SpawnPrefabTest, MakesAnInstanceWithItsOwnInnerReferences) {
  EngineHarness h;
  Engine& e = h.engine();
  // Target and parent are given as ids within the prefab. They must be resolved anew for each
  // instance, or the second crate would point at the first one's lid.
  e.scenes().addPrefab("Crate", R"({"objects": [
    {"id": 0, "name": "Crate", "components": [{"type": "Probe", "target": 1, "counter": 2}]},
    {"id": 1, "name": "Lid", "parent": 0, "position": [0, 1, 0]}
  ]})"_json);
  Object& holder = e.createObject("Holder");
  holder.transform().setPosition({0, 10, 0});
  Object* first = e.spawnPrefab("Crate", {5, 0, 0}, Quat(1, 0, 0, 0));
  Object* second = e.spawnPrefab("Crate", {-5, 0, 0}, quatFromEuler({0, 90, 0}), &holder);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name(), "Crate");
  EXPECT_EQ(first->getComponent<Probe>()->counter, 2);
  EXPECT_EQ(first->getComponent<Probe>()->target.get(), first->findChild("Lid"));
  EXPECT_EQ(second->getComponent<Probe>()->target.get(), second->findChild("Lid"));
  // The lid's local offset of 1 in Y is added to the crate's (5, 0, 0).
  EXPECT_TRUE(near(first->findChild("Lid")->transform().position(), {5, 1, 0}));
  EXPECT_EQ(second->parent(), &holder);
  // The holder is at height 10, so the crate must get a local height of -10 to stand at the
  // requested world position.
  EXPECT_TRUE(near(second->transform().position(), {-5, 0, 0}));
  EXPECT_EQ(h.count("Crate:create"), 2);
}

TEST(SpawnPrefabTest, ReadsPrefabFilesFromTheContentFolder) {
  EngineHarness h;
  std::filesystem::create_directories(h.dir() / "content" / "prefabs");
  // Nothing is registered with addPrefab here, so the name alone has to lead to this file.
  writeFile(h.dir() / "content" / "prefabs" / "Barrel.json",
            R"({"objects": [{"id": 0, "name": "Barrel", "components": [{"type": "Marker", "value": 4}]}]})");
  Object* barrel = h.engine().spawnPrefab("Barrel", {0, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->getComponent<Marker>()->value, 4);
}

TEST(SpawnPrefabTest, AMissingOrMalformedPrefabGivesNullAndALogLine) {
  EngineHarness h;
  Engine& e = h.engine();
  std::filesystem::create_directories(h.dir() / "content" / "prefabs");
  writeFile(h.dir() / "content" / "prefabs" / "Broken.json", R"({"objects": [)");
  // This file exists and is well formed, so the null for "../Outside" comes from refusing the
  // name, not from a failed read.
  writeFile(h.dir() / "content" / "Outside.json", R"({"objects": [{"id": 0, "name": "Outside"}]})");
  e.scenes().addPrefab("BadField", R"({"objects": [{"id": 0, "components": [{"type": "Probe", "counter": "x"}]}]})"_json);
  for (const char* name : {"Nowhere", "Broken", "../Outside", "BadField"}) {
    EXPECT_EQ(e.spawnPrefab(name, {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr) << name;
    EXPECT_TRUE(h.logged({name})) << name;
  }
  EXPECT_TRUE(h.logged({"BadField", "counter", "whole number"}));
  // A failed spawn leaves no objects behind and runs no hooks, even for BadField, whose JSON
  // parses and fails only at a field's value.
  EXPECT_EQ(e.allObjects().size(), 0u);
  EXPECT_EQ(h.hooks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace platform::tests
