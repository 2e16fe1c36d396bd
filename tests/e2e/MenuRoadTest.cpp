// The road from launch through the menu into a level and back, through the real game binary on an
// automation script: splash, Play, the vehicle panel, the level grid, level 1, completion, the menu.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

using e2e::replies;

const char* kRoad = R"(call @ConsentScript ConsentScript.No
wait 5.1
get Canvas/Mainmenu/MMPanel
press Canvas/Mainmenu/MMPanel/PlayButton
wait 5.1
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton
wait 2.1
get Canvas/Mainmenu/TransportMissionPanel/Level1 Button.interactable
get Canvas/Mainmenu/TransportMissionPanel/Level2 Button.interactable
press Canvas/Mainmenu/TransportMissionPanel/Level1
waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 10
call @GameManagerScript GameManagerScript.LevelComplete
wait 3
press Canvas/LevelCompleteP/Menu
waitscene NewMainMenu
frames 1
get Canvas/Mainmenu/MMPanel
get Canvas/StartupOverlay/Disclaimer
static MMController.DirectLS
get Canvas/Mainmenu/TransportMissionPanel/Level2 Button.interactable
get Canvas/Mainmenu/TransportMissionPanel/Level3 Button.interactable
)";

TEST(MenuRoad, FromLaunchIntoLevelOneAndBackToTheMenuWithTheNextLevelOpen) {
  // `play` writes its script beside the data folder, so the `data` subfolder keeps that file
  // inside the temporary directory too.
  platform::tests::TempDir dir;
  const auto lines = e2e::play(dir / "data", kRoad);
  ASSERT_FALSE(lines.empty());
  for (const json& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
  // Not const, because `operator[]` on the map inserts a null value for a line that got no reply;
  // null equals neither true nor false, so the comparisons below then fail.
  auto r = replies(lines);
  EXPECT_TRUE(r[3]["value"]["active"]) << "the menu is revealed after the splash";
  EXPECT_EQ(r[8]["value"], true);
  EXPECT_EQ(r[9]["value"], false);
  EXPECT_TRUE(r[20]["value"]["active"]) << "the menu shows in the first frame after the level";
  EXPECT_FALSE(r[21]["value"]["active"]) << "no disclaimer on the way back";
  EXPECT_EQ(r[22]["value"], false);
  EXPECT_EQ(r[23]["value"], true) << "level 2 unlocked by completing level 1";
  EXPECT_EQ(r[24]["value"], false);

  std::vector<std::string> scenes, progression;
  for (const json& l : lines) {
    if (l.contains("scene")) scenes.push_back(l["scene"]);
    if (l.value("analytics", "") == "LevelProgression") progression.push_back(l["param"].get<std::string>() + "=" + l["value"].get<std::string>());
  }
  // Comparing the whole list checks the order and also that no scene was loaded an extra time.
  EXPECT_EQ(scenes, (std::vector<std::string>{"NewMainMenu", "1", "NewMainMenu"}));
  ASSERT_FALSE(progression.empty());
  // Only the first event is pinned; those that follow are left open.
  EXPECT_EQ(progression.front(), "Started=Level1");

  // The loading interstitials: Loading 1 twice (Play, the grid), Loading 2 once (the level).
  int loading1 = 0, loading2 = 0;
  for (const json& l : lines) {
    // The comparison adds 1 or 0, and the empty default makes lines without a log count as 0.
    loading1 += l.value("log", "") == "Loading 1";
    loading2 += l.value("log", "") == "Loading 2";
  }
  EXPECT_EQ(loading1, 2);
  EXPECT_EQ(loading2, 1);
}

}  // namespace
