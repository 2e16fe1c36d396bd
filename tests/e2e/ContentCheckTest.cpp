// The shipped content as the game reads it: every scene of the catalogue opens with the game's own
// types (an unknown type or field, or a reference to an object that is not there, refuses the
// scene), and every tag an object carries is one that some rule of the game reads, so a mistyped
// tag ("Explosve") cannot sit in a level doing nothing.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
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
};

TEST(ContentCheckTest, EverySceneOpensAndCarriesOnlyTagsThatARuleReads) {
  const platform::BuildSettings build = platform::BuildSettings::load(TORVANE_CONTENT_DIR);
  ASSERT_GT(build.scenes.size(), 1u);
  std::set<std::string> seen;
  for (const platform::SceneEntry& scene : build.scenes) {
    platform::tests::TestEngine run({.types = &app::gameTypes(), .build = build, .keepLog = false});
    ASSERT_TRUE(run.engine().openFirstScene(scene.name)) << scene.name << " does not open";
    for (const platform::Object* o : run.engine().allObjects()) {
      const std::string& tag = o->tag();
      if (tag.empty() || tag == "Untagged") continue;
      seen.insert(tag);
      EXPECT_TRUE(kTagsRead.count(tag)) << scene.name << ": object \"" << o->name() << "\" is tagged \"" << tag
                                        << "\", which no rule reads";
    }
  }
  // The combat levels and their hazards are in the content, not only in the rules.
  for (const char* tag : {"Player", "Enemy", "Explosive", "Health", "Props", "CompleteTag", "Terrain"})
    EXPECT_TRUE(seen.count(tag)) << "no shipped scene has an object tagged " << tag;
}

}  // namespace
