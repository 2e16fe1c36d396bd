// The level grid's replay strip and the settings' ghost switch in the real menu scene: the strip
// opens on the first level with kept runs, says what is kept, steps round the catalogue's levels,
// and asks the app to play a run only when there is one; the switch turns the stored setting over.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "common/RunRecords.h"
#include "frontend/ReplayPicker.h"
#include "platform/ui/Text.h"

namespace frontend::tests {
namespace {

// The tests work the strip and the ghost switch through their real buttons and compare labels,
// button states and stored values. SetUp fills the run records before the launch, because the
// strip picks its first level from them. Level 3 has a best and a last run, StuntArena only a
// failed last run, and the other levels nothing, which gives the three states the strip must tell
// apart. A request to watch goes into the same RunRecords service, where the test reads it.
class ReplayStripTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& records = world_.engine().service<common::RunRecords>();
    records.levels["3"].bestSeconds = 41.22;
    records.levels["3"].lastResult = "completed";
    records.levels["3"].lastSeconds = 45.5;
    records.levels["StuntArena"].lastResult = "failed";
    records.levels["StuntArena"].lastSeconds = 12.0;
    world_.launch();
    world_.frames(2);
  }

  // The name is relative to Canvas/Mainmenu, and inactive objects are found too, so parts can be
  // reached before their panel is shown.
  platform::Object& part(const std::string& name) {
    platform::Object* o = world_.engine().findByNameIncludingInactive("Canvas/Mainmenu/" + name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string text(const std::string& name) { return part(name).getComponent<platform::Text>()->text; }
  platform::Button& button(const std::string& name) { return *part(name).getComponent<platform::Button>(); }
  void click(const std::string& name) { button(name).click(); }
  ReplayPicker& picker() { return *part("TransportMissionPanel/Replays").getComponent<ReplayPicker>(); }

  MenuWorld world_;
};

TEST_F(ReplayStripTest, ShowsWhatIsKeptStepsRoundTheLevelsAndAsksForARunOnlyWhenOneIsKept) {
  part("TransportMissionPanel").setActive(true);
  const std::string strip = "TransportMissionPanel/Replays/";
  EXPECT_EQ(picker().scene(), "3") << "the first level with kept runs";
  EXPECT_EQ(text(strip + "Level"), "Replays of level 3");
  // Times read as minutes, seconds and two decimals: 41.22 becomes 00:41.22, and 45.5 is padded to
  // 00:45.50.
  EXPECT_EQ(text(strip + "WatchBest"), "Best 00:41.22");
  EXPECT_EQ(text(strip + "WatchLast"), "Last 00:45.50");
  EXPECT_TRUE(button(strip + "WatchBest").interactable);
  EXPECT_TRUE(button(strip + "WatchLast").interactable);

  auto& records = world_.engine().service<common::RunRecords>();
  click(strip + "Next");
  EXPECT_EQ(text(strip + "Level"), "Replays of level 4");
  EXPECT_EQ(text(strip + "WatchBest"), "No best yet");
  EXPECT_EQ(text(strip + "WatchLast"), "No run yet");
  EXPECT_FALSE(button(strip + "WatchBest").interactable);
  EXPECT_FALSE(button(strip + "WatchLast").interactable);
  // Called directly, because the button is not interactable here: the picker itself must also
  // refuse a run that is not kept.
  picker().WatchBest();
  EXPECT_FALSE(records.watch) << "nothing to watch";

  // From level 4, three steps back pass 3 and 2 and end at 1; the next one wraps to the last
  // entry.
  for (int i = 0; i < 3; ++i) click(strip + "Previous");
  EXPECT_EQ(picker().scene(), "1");
  click(strip + "Previous");
  EXPECT_EQ(picker().scene(), "StuntCanyon") << "round the end of the catalogue";
  click(strip + "Previous");
  EXPECT_EQ(text(strip + "Level"), "Replays of StuntArena");
  // For a failed run the label gives the result and not the 12 seconds, yet the run can still be
  // watched.
  EXPECT_EQ(text(strip + "WatchLast"), "Last: failed");
  EXPECT_FALSE(button(strip + "WatchBest").interactable) << "a failed run is no best";
  click(strip + "WatchLast");
  // Stops the test when there is no request, since the next lines dereference it.
  ASSERT_TRUE(records.watch);
  EXPECT_EQ(records.watch->scene, "StuntArena");
  EXPECT_EQ(records.watch->which, common::RunRecords::Which::Last);
}

TEST_F(ReplayStripTest, TheGhostSwitchTurnsTheStoredSettingOver) {
  part("SettingsPanel").setActive(true);
  // Nothing has been stored yet, so a missing setting counts as on, and the first click writes 0.
  EXPECT_EQ(text("SettingsPanel/Ghost"), "Ghost: on") << "on until switched off";
  click("SettingsPanel/Ghost");
  EXPECT_EQ(world_.engine().prefs().getInt("Ghost", -1), 0);
  EXPECT_EQ(text("SettingsPanel/Ghost"), "Ghost: off");
  click("SettingsPanel/Ghost");
  EXPECT_EQ(world_.engine().prefs().getInt("Ghost", -1), 1);
  EXPECT_EQ(text("SettingsPanel/Ghost"), "Ghost: on");
}

}  // namespace
}  // namespace frontend::tests
