// The vehicle's glue inside a small level: the goal trigger on the vehicle, the camera-pose zones,
// and a crash flag that takes the level to its failure screen.
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Collision.h"
#include "play/GameManagerScriptFixture.h"
#include "vehicles/CarRotate.h"
#include "vehicles/bikescript.h"
#include "vehicles/changecamerapose.h"

namespace vehicles::tests {
namespace {

using play::tests::Json;

// Document ids for the objects that level() adds. They must stay distinct from the ids the
// fixture's scene already uses, such as Car0, Car1 and Manager.
enum ExtraId { Goal = 40, SideZone = 41, TopZone = 42, Mine = 43 };

class LevelGlueTest : public play::tests::LevelFixture {
protected:
  /// The fixture's level with a goal trigger on both vehicles, a goal zone, two camera-pose zones,
  /// an explosive, and crash windows on the vehicles' glue.
  Json level() {
    Json doc = scene();
    for (Json& o : doc["objects"]) {
      if (o["id"] != play::tests::Car0 && o["id"] != play::tests::Car1) continue;
      // The existing CarRotate entry is updated in place, so its other settings survive and only
      // the four angles change.
      for (Json& c : o["components"])
        if (c["type"] == "CarRotate") c.update({{"crashAngle01", 70}, {"crashAngle02", 290}, {"crashAngle03", 50}, {"crashAngle04", 90}});
      // Appended only after the loop over the components has ended, because growing the array
      // during the loop could invalidate its iterators.
      o["components"].push_back({{"type", "bikescript"}});
    }
    Json goal = object(Goal, "Goal");
    goal["tag"] = "CompleteTag";
    doc["objects"].push_back(goal);
    // The animplay value names the animator state that this zone asks for when the vehicle enters.
    doc["objects"].push_back(object(SideZone, "SideZone", {{{"type", "changecamerapose"}, {"animplay", "SidePose"}}}));
    doc["objects"].push_back(object(TopZone, "TopZone", {{{"type", "changecamerapose"}, {"animplay", "TopPose"}}}));
    Json mine = object(Mine, "Mine");
    mine["tag"] = "Explosive";
    doc["objects"].push_back(mine);
    return doc;
  }

  platform::Animator& managerAnimator() { return *named("GameManager").getComponent<platform::Animator>(); }
  // The first name receives the callback and the second is what it met. The goal is handled on the
  // vehicle, so tests pass Car0 first; a camera zone handles its own trigger, so there the zone
  // comes first.
  void enter(std::string_view self, std::string_view other) {
    engine().deliverTrigger(platform::TriggerPhase::Enter, named(self), named(other));
  }
  // Creates the object in the running engine, not in the document, so call it after open().
  platform::Object& tagged(std::string name, std::string tag) {
    platform::Object& o = engine().createObject(std::move(name));
    o.setTag(std::move(tag));
    return o;
  }
};

// ---- the goal ----

TEST_F(LevelGlueTest, ReachingTheGoalPlaysCompleteAndShowsTheCompletionScreenAfterTwoSeconds) {
  open(level());
  enter("Car0", "Goal");
  EXPECT_EQ(managerAnimator().currentState(), "Complete");
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_FALSE(gm().allowTimer);

  // 1.98 s and then 0.02 s bracket the two-second delay: the screen must be absent just before it
  // and present once it has passed.
  seconds(1.98);
  EXPECT_FALSE(active("CompletePanel"));
  seconds(0.02);
  EXPECT_TRUE(active("CompletePanel"));
  EXPECT_FALSE(active("FailedPanel"));
  EXPECT_EQ(logged("UiComplete"), 1);
}

TEST_F(LevelGlueTest, TheCompletionRunsOnTheVehicleAndEndsWhenTheVehicleIsSwitchedOff) {
  open(level());
  enter("Car0", "Goal");
  seconds(1);
  // Half of the two-second wait is still left here, and the three seconds that follow would be
  // enough for the screen to appear if the wait ran anywhere else.
  named("Car0").setActive(false);
  seconds(3);
  EXPECT_TRUE(gm().hasEnded());  // the level is over, but the screen never comes
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_EQ(logged("UiComplete"), 0);
}

TEST_F(LevelGlueTest, EnteringTheGoalTwiceReplaysCompleteButCompletesOnce) {
  open(level());
  enter("Car0", "Goal");
  seconds(0.5);
  // Without this check, a state time that never advanced would also pass the zero comparison after
  // the second entry.
  ASSERT_GT(managerAnimator().stateTime(), 0.4f);
  enter("Car0", "Goal");
  EXPECT_EQ(managerAnimator().currentState(), "Complete");
  EXPECT_FLOAT_EQ(managerAnimator().stateTime(), 0.0f);  // played again from its start

  // 0.5 + 1.48 = 1.98 s since the first entry, so the screen is still due at 2 s and the second
  // entry does not restart the wait.
  seconds(1.48);
  EXPECT_FALSE(active("CompletePanel"));
  seconds(0.02);
  EXPECT_TRUE(active("CompletePanel"));
  // At normal speed the next three seconds run well past 2.5 s, when a completion started by the
  // second entry would be due and would log again.
  engine().time().setTimeScale(1);  // as the screen's buttons would
  seconds(3);
  EXPECT_EQ(logged("UiComplete"), 1);
}

TEST_F(LevelGlueTest, TheGoalAfterACrashChangesOnlyTheAnimator) {
  open(level());
  gm().cr->crashed = true;
  // The controller needs a frame to notice the flag and end the level before the goal is entered.
  frame();
  ASSERT_TRUE(gm().hasEnded());
  enter("Car0", "Goal");
  EXPECT_EQ(managerAnimator().currentState(), "Complete");
  seconds(2);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_EQ(logged("UiComplete"), 0);
}

class GoalTagTest : public LevelGlueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoalTagTest, AnythingButTheGoalZoneChangesNothing) {
  open(level());
  const std::string before = managerAnimator().currentState();
  engine().deliverTrigger(platform::TriggerPhase::Enter, named("Car0"), tagged("Zone", GetParam()));
  seconds(3);
  EXPECT_EQ(managerAnimator().currentState(), before);
  EXPECT_FALSE(gm().hasEnded());
  EXPECT_FALSE(active("CompletePanel"));
}

// The lower-case "completetag" pins down that the tag comparison is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Tags, GoalTagTest, ::testing::Values("Untagged", "Player", "completetag", "Enemy"));

// ---- camera-pose zones ----

TEST_F(LevelGlueTest, ThePlayersVehicleInAZoneLogsAndPlaysTheZonesPose) {
  open(level());
  enter("SideZone", "Car0");
  EXPECT_EQ(logged("collided"), 1);
  EXPECT_EQ(managerAnimator().currentState(), "SidePose");
  enter("TopZone", "Car0");
  EXPECT_EQ(logged("collided"), 2);
  EXPECT_EQ(managerAnimator().currentState(), "TopPose");
  enter("SideZone", "Car0");
  EXPECT_EQ(managerAnimator().currentState(), "SidePose");
  EXPECT_FALSE(gm().hasEnded());
}

class ZoneTagTest : public LevelGlueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZoneTagTest, AnotherColliderInAZoneChangesNothingAndLogsNothing) {
  open(level());
  const std::string before = managerAnimator().currentState();
  engine().deliverTrigger(platform::TriggerPhase::Enter, named("SideZone"), tagged("Crate", GetParam()));
  EXPECT_EQ(logged("collided"), 0);
  EXPECT_EQ(managerAnimator().currentState(), before);
}

INSTANTIATE_TEST_SUITE_P(Tags, ZoneTagTest, ::testing::Values("Untagged", "Enemy", "player", "CompleteTag"));

TEST_F(LevelGlueTest, AZoneAnimatorStateTheAnimatorLacksIsTheAnimatorsConcern) {
  Json doc = level();
  // Leaves the manager's animator with only Idle and Complete, so the SidePose that SideZone asks
  // for has no matching state.
  for (Json& o : doc["objects"])
    if (o["id"] == play::tests::Manager)
      for (Json& c : o["components"])
        if (c["type"] == "Animator")
          c["layers"] = {{{"name", "Base Layer"}, {"states", {{{"name", "Idle"}}, {{"name", "Complete"}}}}, {"defaultState", "Idle"}}};
  open(doc);
  enter("SideZone", "Car0");
  // The log entry proves the zone did react, so staying in Idle is not simply a missed trigger.
  EXPECT_EQ(logged("collided"), 1);
  EXPECT_EQ(managerAnimator().currentState(), "Idle");
}

TEST_F(LevelGlueTest, WithoutALevelControllerTheGoalAndTheZonesDoNothingButTheLog) {
  Json doc = level();
  // Switched off in the document, before open(), so the controller is inactive from the start of
  // the level.
  for (Json& o : doc["objects"])
    if (o["id"] == play::tests::Manager) o["active"] = false;
  open(doc);
  enter("Car0", "Goal");
  enter("SideZone", "Car0");
  seconds(3);
  EXPECT_EQ(logged("collided"), 1);
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_EQ(logged("UiComplete"), 0);
}

// ---- a crash fails the level ----

class CrashToFailureTest;

// One way to crash the vehicle. The captureless lambdas in the list below convert to this plain
// function pointer.
struct CrashCase {
  const char* name;
  void (*crash)(CrashToFailureTest&);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CrashCase; failures then show the name instead of raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

// The crash helpers are public because the lambdas that call them are outside the class.
class CrashToFailureTest : public LevelGlueTest, public ::testing::WithParamInterface<CrashCase> {
public:
  // The roll is set before the contact is delivered, since a contact with the vehicle upright does
  // not count as a crash. Goal merely serves as something to touch: this is a contact, not a
  // trigger, so the goal is not reached.
  void landOnSide() {
    named("Car0").transform().setLocalEulerAngles(platform::Vec3(0, 0, 90));
    platform::Collision hit;
    hit.other = &named("Goal");
    engine().deliverContact(named("Car0"), hit);
  }
  void hitMine() { enter("Car0", "Mine"); }
  void crashEvent() {
    const auto* type = gm().cr->typeInfo();
    // The operation is looked up by its registered name at run time, so the spelling must match
    // the registration exactly; the compiler cannot check it.
    type->operation("CarashedBike")->call(*gm().cr, platform::Arg());
  }
};

TEST_P(CrashToFailureTest, ACrashShowsTheFailureScreenAfterTwoSecondsAndClearsTheFlag) {
  open(level());
  vehicles::CarRotate& glue = *named("Car0").getComponent<vehicles::CarRotate>();
  // Makes sure the controller watches the very component whose flag is checked below.
  ASSERT_EQ(gm().cr.get(), &glue);
  GetParam().crash(*this);
  ASSERT_TRUE(glue.crashed);
  frame();
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_TRUE(gm().failedcall);

  seconds(1.96);
  EXPECT_FALSE(active("FailedPanel"));
  seconds(0.04);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_FALSE(glue.crashed);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashToFailureTest,
    ::testing::Values(CrashCase{"LandsOnItsSide", [](CrashToFailureTest& t) { t.landOnSide(); }},
                      CrashCase{"TouchesAnExplosive", [](CrashToFailureTest& t) { t.hitMine(); }},
                      CrashCase{"EditorEvent", [](CrashToFailureTest& t) { t.crashEvent(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Delivers the same contact as landOnSide() but without the roll, so the angle alone decides the
// outcome. Three seconds outlast the two-second failure delay.
TEST_F(LevelGlueTest, AContactAtASafeAngleLeavesTheLevelRunning) {
  open(level());
  platform::Collision hit;
  hit.other = &named("Goal");
  engine().deliverContact(named("Car0"), hit);
  seconds(3);
  EXPECT_FALSE(gm().cr->crashed);
  EXPECT_FALSE(gm().hasEnded());
  EXPECT_FALSE(active("FailedPanel"));
}

}  // namespace
}  // namespace vehicles::tests
