// The three forms of TARGET (path, @Type[N], #Name) and the errors of each.
#include <gtest/gtest.h>

#include "DriverHarness.h"
#include "app/TargetResolver.h"

namespace app::tests {
namespace {

// Each test resolves targets against its own engine with the Menu scene open, so a change one test
// makes to the scene can't reach another. The expected names, counts and indices in the tables
// below are facts about that scene and must change with it.
class TargetResolverTest : public ::testing::Test {
protected:
  // A fatal failure here makes the framework skip the test body, so no case runs without its
  // scene.
  void SetUp() override { ASSERT_TRUE(run.driver().openFirstScene("Menu")); }
  DriverHarness run;
  // Must stay declared after run: members are built in declaration order, and this initializer
  // calls run.engine().
  TargetResolver targets{run.engine()};
};

struct FoundCase {
  const char* target;
  const char* name;
  int count;  // the counted Gadget's count, or -1 when the form counts no component
};

// Gadget indices run on across objects: Machine holds index 0 and Spare holds 1 and 2, while a
// bare @Gadget means index 0. Ghost's Gadget, with count 99, is reached by name but has no index
// here, as @Gadget[3] is an error in the next test.
TEST_F(TargetResolverTest, FindsEachForm) {
  const FoundCase cases[] = {
      {"Canvas", "Canvas", -1},
      {"Canvas/Resume", "Resume", -1},
      {"Canvas/Hidden/Inner", "Inner", -1},  // a path reaches inactive objects too
      {"Machine", "Machine", -1},
      {"@Gadget", "Machine", 2},
      {"@Gadget[0]", "Machine", 2},
      {"@Gadget[1]", "Spare", 10},
      {"@Gadget[2]", "Spare", 20},  // counts components, so the second Gadget of Spare
      {"@Text", "Label", -1},
      {"@Button[1]", "Locked", -1},  // Inner is inactive and not counted
      {"#Ghost", "Ghost", 99},
      {"#Inner", "Inner", -1},
      {"#Label", "Label", -1},
  };
  for (const auto& c : cases) {
    std::string error;
    auto t = targets.resolve(c.target, error);
    // Stops at the first miss, since the lines below dereference t.
    ASSERT_TRUE(t) << c.target << ": " << error;
    EXPECT_EQ(t->object->name(), c.name) << c.target;
    if (c.count >= 0) {
      // The type is passed in because a form such as #Ghost names only an object, yet its Gadget
      // is checked too.
      auto* g = dynamic_cast<Gadget*>(TargetResolver::componentOf(*t, *driverTypes().of<Gadget>()));
      ASSERT_NE(g, nullptr) << c.target;
      EXPECT_EQ(g->count, c.count) << c.target;
    }
  }
}

struct MissCase {
  const char* target;
  const char* error;
};

// Messages are compared whole, so rewording one in the resolver means editing its row. Index 3 is
// the first past the three Gadgets.
TEST_F(TargetResolverTest, SaysWhyATargetNamesNothing) {
  const MissCase cases[] = {
      {"", "an empty target names nothing"},
      {"Nope", "no object at path \"Nope\""},
      {"Canvas/Nope", "no object at path \"Canvas/Nope\""},
      {"Resume", "no object at path \"Resume\""},  // a path starts at a root
      {"Canvas/", "malformed target \"Canvas/\": a path is Root/Child/..."},
      {"/Canvas", "malformed target \"/Canvas\": a path is Root/Child/..."},
      {"Canvas//Resume", "malformed target \"Canvas//Resume\": a path is Root/Child/..."},
      {"@", "malformed target \"@\": @ needs a component type"},
      {"@[0]", "malformed target \"@[0]\": @ needs a component type"},
      {"@Gadget[", "malformed target \"@Gadget[\": the index is written @Type[N], N from 0"},
      {"@Gadget[]", "malformed target \"@Gadget[]\": the index is written @Type[N], N from 0"},
      {"@Gadget[x]", "malformed target \"@Gadget[x]\": the index is written @Type[N], N from 0"},
      {"@Gadget[-1]", "malformed target \"@Gadget[-1]\": the index is written @Type[N], N from 0"},
      {"@Gadget[1]x", "malformed target \"@Gadget[1]x\": the index is written @Type[N], N from 0"},
      {"@Nope", "unknown component type \"Nope\" in target \"@Nope\""},
      {"@Gadget[3]", "target \"@Gadget[3]\": there is no Gadget at index 3 on the active objects"},
      {"@Rigidbody", "no active object carries a Rigidbody"},
      {"#", "malformed target \"#\": # needs an object name"},
      {"#Nope", "no object named \"Nope\""},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so text left by an earlier case can't satisfy the comparison.
    std::string error;
    EXPECT_FALSE(targets.resolve(c.target, error)) << c.target;
    EXPECT_EQ(error, c.error) << c.target;
  }
}

TEST_F(TargetResolverTest, ObjectsBeingDestroyedCountAsGone) {
  // No frame runs between this call and the lookups, so the object must stop resolving at once.
  run.engine().destroy(*run.engine().findByName("Machine"));
  std::string error;
  EXPECT_FALSE(targets.resolve("Machine", error));
  EXPECT_FALSE(targets.resolve("#Machine", error));
  auto t = targets.resolve("@Gadget", error);
  ASSERT_TRUE(t);
  // With Machine gone the indices close up: Spare's first Gadget moves from index 1 to 0.
  EXPECT_EQ(t->object->name(), "Spare");
}

}  // namespace
}  // namespace app::tests
