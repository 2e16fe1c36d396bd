// Finding objects and components: by type, by tag, by name and by path, with persistent objects
// counted and inactive ones skipped.
#include <gtest/gtest.h>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

class EngineLookupTest : public ::testing::Test {
protected:
  // Persistent (marked before the scene), then a scene of enemies and a UI tree:
  //   Keeper [Marker 1]          persistent
  //   Enemy1 tag Enemy [Probe]   active
  //   Enemy2 tag Enemy [Probe]   inactive
  //   Enemy3 tag Enemy [Marker 3, Probe]
  //   Canvas / Panel (inactive) / Resume [Marker 4]
  //   Resume [Marker 5]          a root of the same name as the button
  void SetUp() override {
    Engine& e = h.engine();
    Object& keeper = e.createObject("Keeper");
    keeper.addComponent<Marker>().value = 1;
    e.markPersistent(keeper);
    ASSERT_TRUE(h.open("1", R"({"objects": [
      {"id": 1, "name": "Enemy1", "tag": "Enemy", "components": [{"type": "Probe"}]},
      {"id": 2, "name": "Enemy2", "tag": "Enemy", "active": false, "components": [{"type": "Probe"}]},
      {"id": 3, "name": "Enemy3", "tag": "Enemy", "components": [{"type": "Marker", "value": 3}, {"type": "Probe"}]},
      {"id": 4, "name": "Canvas"},
      {"id": 5, "name": "Panel", "parent": 4, "active": false},
      {"id": 6, "name": "Resume", "parent": 5, "components": [{"type": "Marker", "value": 4}]},
      {"id": 7, "name": "Resume", "components": [{"type": "Marker", "value": 5}]}
    ]})"_json));
  }
  Object* named(const char* name) { return h.engine().findByNameIncludingInactive(name); }
  EngineHarness h;
};

TEST_F(EngineLookupTest, FindByTypeCountsPersistentObjectsAndSkipsInactiveOnes) {
  Engine& e = h.engine();
  ASSERT_NE(e.findByType<Marker>(), nullptr);
  EXPECT_EQ(e.findByType<Marker>()->value, 1);
  std::vector<int> values;
  for (Marker* m : e.findAllByType<Marker>()) values.push_back(m->value);
  EXPECT_EQ(values, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(e.findByType<Probe>()->object().name(), "Enemy1");
  const TypeInfo& marker = *coreTypes().find("Marker");
  EXPECT_EQ(e.findByType(marker, 1), e.findByName("Enemy3")->getComponent<Marker>());
  EXPECT_EQ(e.findByType(marker, 3), nullptr);

  e.findByName("Keeper")->setActive(false);
  EXPECT_EQ(e.findByType<Marker>()->value, 3);
}

TEST_F(EngineLookupTest, FindByTagReturnsActiveObjectsInCreationOrder) {
  Engine& e = h.engine();
  EXPECT_EQ(e.findAllByTag("Enemy"), (std::vector<Object*>{named("Enemy1"), named("Enemy3")}));
  EXPECT_EQ(e.findByTag("Enemy"), named("Enemy1"));
  EXPECT_EQ(e.findAllByTag("enemy"), std::vector<Object*>{}) << "tags compare exactly";
  EXPECT_EQ(e.findByTag("Player"), nullptr);
  EXPECT_EQ(e.findAllByTag("Untagged").size(), 3u) << "Keeper, Canvas and the root Resume; not Panel nor its child";
  EXPECT_TRUE(named("Enemy1")->compareTag("Enemy"));
}

/// A class deriving from a registered one: lookups of Marker find it too.
class SubMarker : public Marker {};

std::vector<int> markerValues(Engine& e) {
  std::vector<int> values;
  for (Marker* m : e.findAllByType<Marker>()) values.push_back(m->value);
  return values;
}

TEST_F(EngineLookupTest, LookupsKeepCreationOrderThroughRetagsLateComponentsDerivedClassesAndDestruction) {
  Engine& e = h.engine();
  // Tags taken in the opposite order still come back in creation order.
  named("Enemy3")->setTag("Player");
  named("Enemy1")->setTag("Player");
  EXPECT_EQ(e.findAllByTag("Player"), (std::vector<Object*>{named("Enemy1"), named("Enemy3")}));
  EXPECT_EQ(e.findAllByTag("Enemy"), std::vector<Object*>{}) << "Enemy2 is inactive";
  named("Keeper")->setTag("Enemy");
  named("Enemy2")->setActive(true);
  EXPECT_EQ(e.findAllByTag("Enemy"), (std::vector<Object*>{named("Keeper"), named("Enemy2")}));

  // A component added to an older object goes before the newer objects' ones.
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 3, 5}));
  named("Enemy1")->addComponent<Marker>().value = 7;
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 7, 3, 5}));

  // A derived class that first appears after Marker was looked up, on an object between them.
  named("Canvas")->addComponent<SubMarker>().value = 9;
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 7, 3, 9, 5}));
  EXPECT_EQ(e.findAllByType<SubMarker>().size(), 1u);
  EXPECT_EQ(e.findByType<SubMarker>()->value, 9);

  // Gone at once when asked to go, and still in order after the end of the frame sweeps the lists.
  e.destroy(*named("Enemy3"));
  e.destroy(*named("Canvas")->getComponent<SubMarker>());
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 7, 5}));
  EXPECT_EQ(e.findAllByTag("Player"), (std::vector<Object*>{named("Enemy1")}));
  h.frames(1);
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 7, 5}));
  EXPECT_EQ(e.findByType<SubMarker>(), nullptr);
  Object& late = e.createObject("Late");
  late.setTag("Player");
  late.addComponent<SubMarker>().value = 11;
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 7, 5, 11}));
  EXPECT_EQ(e.findAllByTag("Player"), (std::vector<Object*>{named("Enemy1"), &late}));

  // The kept-vector forms give the same answers.
  std::vector<Marker*> markers{nullptr};
  e.findAllByType(markers);
  EXPECT_EQ(markers, e.findAllByType<Marker>());
  std::vector<Object*> players{nullptr, nullptr, nullptr};
  e.findAllByTag("Player", players);
  EXPECT_EQ(players, e.findAllByTag("Player"));
}

TEST_F(EngineLookupTest, ADerivedClassWhoseOnlyMembersLeftBeforeTheFirstLookupIsFoundOnceItIsBack) {
  Engine& e = h.engine();
  Object& first = e.createObject("First");
  first.addComponent<SubMarker>().value = 20;
  e.destroy(first);
  h.frames(1);
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 3, 5}));
  e.createObject("Second").addComponent<SubMarker>().value = 21;
  EXPECT_EQ(markerValues(e), (std::vector<int>{1, 3, 5, 21}));
}

struct NameCase {
  const char* query;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.query; }
  const char* activeOnly;  // the path of the object found, "" for none
  const char* withInactive;
};

class EngineNameLookupTest : public EngineLookupTest, public ::testing::WithParamInterface<NameCase> {
protected:
  std::string describe(Object* o) {
    if (!o) return "";
    std::string path = o->name();
    for (Object* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
  }
};

TEST_P(EngineNameLookupTest, FindsByNameOrByPathFromARoot) {
  const NameCase& c = GetParam();
  EXPECT_EQ(describe(h.engine().findByName(c.query)), c.activeOnly);
  EXPECT_EQ(describe(h.engine().findByNameIncludingInactive(c.query)), c.withInactive);
}

INSTANTIATE_TEST_SUITE_P(Names, EngineNameLookupTest,
                         ::testing::Values(NameCase{"Enemy1", "Enemy1", "Enemy1"},
                                           NameCase{"Enemy2", "", "Enemy2"},
                                           NameCase{"Keeper", "Keeper", "Keeper"},
                                           NameCase{"Resume", "Resume", "Canvas/Panel/Resume"},
                                           NameCase{"Canvas/Panel", "", "Canvas/Panel"},
                                           NameCase{"Canvas/Panel/Resume", "", "Canvas/Panel/Resume"},
                                           NameCase{"Panel/Resume", "", ""},
                                           NameCase{"Canvas/Resume", "", ""},
                                           NameCase{"Nobody", "", ""}));

}  // namespace
}  // namespace platform::tests
