// Plays level 1 through the real game binary on an automation script: start it from the menu,
// complete it, go on to the next level, replay it; then a second run over the same data folder.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

using e2e::play;

/// The lines that carry `key` (with `value`, when given), in order.
std::vector<json> having(const std::vector<json>& lines, const std::string& key,
                         std::optional<std::string> value = std::nullopt) {
  std::vector<json> out;
  for (const json& l : lines)
    if (l.is_object() && l.contains(key) && (!value || l[key] == *value)) out.push_back(l);
  return out;
}

std::vector<std::string> progression(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const json& l : having(lines, "analytics", "LevelProgression"))
    out.push_back(l["param"].get<std::string>() + "=" + l["value"].get<std::string>());
  return out;
}

// From the menu's main panel to level 1: Play, the carousel's Start, the grid's first level.
const std::string kGridRoad = R"(press Canvas/Mainmenu/MMPanel/PlayButton
wait 5.1
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton
wait 2.1
press Canvas/Mainmenu/TransportMissionPanel/Level1
)";

// From a fresh start: answer consent, wait out the splash, then Play, the carousel's Start and the
// grid's first level; after Next, the menu comes back and level 1 is started there again. In the
// level the player closes the full-screen ads that the way in left open (the level start's, and on
// the second visit also the completion's), so each network is free to show the next one.
const std::string kPlayLevelOne = R"(
press Canvas/Consent/ConsentDialog/Window/No
wait 5.1
)" + kGridRoad + R"(waitscene 1
frames 2
closead
press Canvas/briefPanel/OK
wait 10
call @GameManagerScript GameManagerScript.LevelComplete
wait 3
prefs get GetCoins
prefs get LevelsUnlocked
press Canvas/LevelCompleteP/Next
waitscene NewMainMenu 6
frames 2
)" + kGridRoad + R"(waitscene 1
frames 2
closead
closead
press Canvas/briefPanel/OK
wait 1
call @GameManagerScript GameManagerScript.LevelComplete
wait 3
prefs get GetCoins
prefs get LevelsUnlocked
)";

TEST(LevelOne, CompletingItPaysUnlocksLevelTwoAndPlacesTheAdsOnTheirFrames) {
  platform::tests::TempDir dir;
  const std::vector<json> out = play(dir / "data", kPlayLevelOne);
  ASSERT_FALSE(out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(having(out, "error").empty()) << having(out, "error").front().dump();

  // Coins and unlock after the first completion, then after the replay.
  const std::vector<json> prefs = having(out, "reply", "prefs");
  ASSERT_EQ(prefs.size(), 4u);
  EXPECT_EQ(prefs[0]["value"], 100);
  EXPECT_EQ(prefs[1]["value"], 2) << "the first completion reads 0 unlocked and stores 1 + 1";
  EXPECT_EQ(prefs[2]["value"], 200) << "a replay pays again";
  EXPECT_EQ(prefs[3]["value"], 2) << "a replay of a lower level unlocks nothing";
  EXPECT_EQ(having(out, "log", "Levels after 10 2").size(), 1u);

  // Events: each start, the completions and the way on, all for level 1 of the menu's grid.
  EXPECT_EQ(having(out, "analytics", "LevelStarted1").size(), 2u);
  EXPECT_EQ(progression(out), (std::vector<std::string>{"Started=Level1", "Completed=Level1", "Next=Level1",
                                                        "Started=Level1", "Completed=Level1"}));

  // The completion panel: big banner on its own frame, the Complete interstitial (Admob first in the
  // placement's rotation, Kestrel on the replay) on the next frame.
  const std::vector<json> completes = having(out, "log", "UiComplete");
  ASSERT_EQ(completes.size(), 2u);
  const std::vector<json> banners = having(out, "ad", "bigbanner.show");
  ASSERT_EQ(banners.size(), 2u);
  // The grid's level start shows its own interstitial too; the completion's are those on the
  // frame after each completion.
  std::vector<json> interstitials;
  for (int i = 0; i < 2; ++i) {
    const int frame = completes[i]["frame"];
    EXPECT_EQ(banners[i]["frame"], frame);
    for (const json& shown : having(out, "ad", "interstitial.show"))
      if (shown["frame"] == frame + 1) interstitials.push_back(shown);
  }
  ASSERT_EQ(interstitials.size(), 2u);
  EXPECT_EQ(interstitials[0]["network"], "Admob");
  EXPECT_EQ(interstitials[1]["network"], "Kestrel");

  // The next-level button: the menu four real seconds after the press, with the banner hidden.
  const std::vector<json> presses = having(out, "reply", "press");
  ASSERT_GE(presses.size(), 6u);  // consent, Play, Start, Level1, OK, then Next
  const json next = having(out, "analytics", "LevelProgression")[2];  // after Started and Completed
  const double waited = next["real"].get<double>() - presses[5]["real"].get<double>();
  EXPECT_GE(waited, 4.0 - 1e-6);
  EXPECT_LT(waited, 4.05);
  EXPECT_EQ(having(out, "ad", "bigbanner.hide").size(), 1u);
  const std::vector<json> menus = having(out, "scene", "NewMainMenu");
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[1]["frame"], next["frame"]) << "the menu loads at the end of the frame of the request";
}

TEST(LevelOne, ProgressOutlivesTheProcessAndTheTutorialComesBackWithIt) {
  platform::tests::TempDir dir;
  play(dir / "data", kPlayLevelOne);

  const std::vector<json> out = play(dir / "data", R"(
prefs get GetCoins
prefs get LevelsUnlocked
wait 5.1
)" + kGridRoad + R"(waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 1
)");
  const std::vector<json> prefs = having(out, "reply", "prefs");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["value"], 200);
  EXPECT_EQ(prefs[1]["value"], 2);
  const std::vector<json> scales = having(out, "timescale");
  ASSERT_FALSE(scales.empty()) << "a new process shows the tutorial again, with game time stopped";
  EXPECT_EQ(scales.front()["timescale"], 0.0);
}

TEST(LevelOne, ReturningToTheMenuKeepsOneHolderAndOneAdManager) {
  platform::tests::TempDir dir;
  std::string script = "press Canvas/Consent/ConsentDialog/Window/No\nwait 5.1\n";
  for (int round = 0; round < 3; ++round)
    script += R"(
)" + kGridRoad + R"(waitscene 1
frames 2
call @UIController UIController.BackToMM
waitscene NewMainMenu
frames 2
get @LevelContainer LevelContainer.currentLevel
get @LevelContainer[1]
get @AdsManager[1]
)";
  const std::vector<json> out = play(dir / "data", script);

  const std::vector<json> levels = having(out, "reply", "get");
  ASSERT_EQ(levels.size(), 3u);
  for (const json& l : levels) EXPECT_EQ(l["value"], 1);
  // The copies that each menu load brings have destroyed themselves: no second one to be found.
  const std::vector<json> errors = having(out, "error");
  ASSERT_EQ(errors.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const char* missing = i % 2 == 0 ? "no LevelContainer at index 1" : "no AdsManager at index 1";
    EXPECT_NE(errors[i]["error"].get<std::string>().find(missing), std::string::npos) << errors[i].dump();
  }
  EXPECT_EQ(having(out, "scene", "1").size(), 3u);
}

}  // namespace
