// The shipped content as the game reads it: every scene of the catalogue opens with the game's own
// types (an unknown type or field, or a reference to an object that is not there, refuses the
// scene), and every tag an object carries is one that some rule of the game reads, so a mistyped
// tag ("Explosve") cannot sit in a level doing nothing; and every component the game builds sits in
// some shipped scene, so none is left written, tested and never played.
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene/BuildSettings.h"

namespace {

/// The tags the game's rules look for, and who reads each.
const std::map<std::string, const char*> kTagsRead = {
    {"Player", "the health, damage, goal, gate and event-zone rules; the AI drivers' target"},
    {"Enemy", "the health and damage rules, the radar"},
    {"Explosive", "the health rule and the crash flag"},
    {"Health", "the health rule's pickups"},
    {"Props", "the health rule (knocked props are cleared)"},
    {"CompleteTag", "the goal of the crash flag and the health rule, the radar"},
    {"MainCamera", "the camera lookups"},
    {"Terrain", "the fire launcher's aim"},
    {"Customer", "the mission collisions (a run-over customer fails the level)"},
    {"soldier", "the mission collisions (a knocked-down soldier)"},
    {"Water", "the mission collisions (water ends the level)"},
    {"Trailer", "the mission collisions (the truck's trailer)"},
    {"Target", "the mission collisions (park-and-hold zones)"},
    {"endtrigger", "the mission collisions (the goal zone)"},
    {"point1", "the mission collisions' way points, in order"},
    {"point2", "the mission collisions' way points, in order"},
    {"point3", "the mission collisions' way points, in order"},
    {"helicopter", "the helicopter landing zones"},
    {"Runway", "the plane's landing hold"},
    {"FalseRunway", "the plane's wrong runway"},
    {"briefpoint", "the plane's mid-flight orders"},
    {"RadarPoint", "the screen radar of the plane level (its EnemyTag list)"},
    {"Bullet", "the plane's collisions (projectiles pass through)"},
};

/// Opens every scene of the catalogue and calls `visit` with each and its engine.
template <class Visit>
void forEveryScene(Visit&& visit) {
  const platform::BuildSettings build = platform::BuildSettings::load(TORVANE_CONTENT_DIR);
  ASSERT_GT(build.scenes.size(), 1u);
  for (const platform::SceneEntry& scene : build.scenes) {
    platform::tests::TestEngine run({.types = &app::gameTypes(), .build = build, .keepLog = false});
    ASSERT_TRUE(run.engine().openFirstScene(scene.name)) << scene.name << " does not open";
    visit(scene, run.engine());
  }
}

TEST(ContentCheckTest, EverySceneOpensAndCarriesOnlyTagsThatARuleReads) {
  std::set<std::string> seen;
  forEveryScene([&](const platform::SceneEntry& scene, platform::Engine& engine) {
    for (const platform::Object* o : engine.allObjects()) {
      const std::string& tag = o->tag();
      if (tag.empty() || tag == "Untagged") continue;
      seen.insert(tag);
      EXPECT_TRUE(kTagsRead.count(tag)) << scene.name << ": object \"" << o->name() << "\" is tagged \"" << tag
                                        << "\", which no rule reads";
    }
  });
  // The combat levels and their hazards are in the content, not only in the rules.
  for (const char* tag : {"Player", "Enemy", "Explosive", "Health", "Props", "CompleteTag", "Terrain"})
    EXPECT_TRUE(seen.count(tag)) << "no shipped scene has an object tagged " << tag;
}

/// Menu components that wait for their place in the menu scene: the ad call of scene events (no
/// screen yet asks for the placements it would show) and the simpler menu controller (at the start
/// of the menu it would set the time scale under the consent dialog). Each must leave this list the
/// day a scene uses it.
const std::set<std::string> kAwaitingTheMenu = {"AdsCall", "MainMenuController"};

// The game's own components (the engine's packages aside): each is placed in at least one shipped
// scene or in a prefab that one of them uses, live or as a template its scene copies from.
TEST(ContentCheckTest, EveryComponentTheGameBuildsIsPlacedInAShippedScene) {
  platform::TypeRegistry engineTypes;
  platform::registerPlatform(engineTypes);
  std::set<std::string> placed;
  forEveryScene([&](const platform::SceneEntry&, platform::Engine& engine) {
    for (const platform::Object* o : engine.allObjects())
      for (const auto& c : o->components()) {
        const platform::Component& component = *c;
        if (const platform::TypeInfo* type = app::gameTypes().find(std::type_index(typeid(component))))
          placed.insert(type->name);
      }
  });
  for (const platform::TypeInfo* type : app::gameTypes().all()) {
    if (engineTypes.find(type->name)) continue;
    if (kAwaitingTheMenu.count(type->name))
      EXPECT_FALSE(placed.count(type->name)) << type->name << " is placed now: take it off the waiting list";
    else
      EXPECT_TRUE(placed.count(type->name)) << type->name << " is built but no shipped scene uses it";
  }
}

}  // namespace
