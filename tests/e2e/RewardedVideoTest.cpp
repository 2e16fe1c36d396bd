// The level grid's rewarded video, through the real game binary as a player meets it: the button
// plays a video through the ad manager and a finished video opens the next level, once per video,
// on every visit of the menu; with no video ready, or a video closed before its end, the grid says
// so and nothing opens.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

const std::string kGrid = "Canvas/Mainmenu/TransportMissionPanel/";

// From the game's start to the level grid: consent, the splash, Play, the carousel's Start; the
// two loading interstitials closed as a player would.
const std::string kToGrid = R"(press Canvas/Consent/ConsentDialog/Window/No
wait 5.1
press Canvas/Mainmenu/MMPanel/PlayButton
wait 5.1
closead
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton
wait 2.2
closead
frames 2
)";

int lineCount(const std::string& script) {
  int n = 0;
  for (char c : script) n += c == '\n';
  return n;
}

int count(const std::vector<json>& lines, const char* key, const std::string& value) {
  int n = 0;
  for (const json& l : lines) n += l.is_object() && l.value(key, "") == value;
  return n;
}

TEST(RewardedVideo, AFinishedVideoOpensTheNextLevelOncePerVideoOnEveryVisitOfTheMenu) {
  // Two videos from two visits of the menu, with a level played between them: 8 → 9 → 10, and
  // then nothing is left to open.
  const std::string script = "prefs set LevelsUnlocked 8\n" + kToGrid +  //
                             "get " + kGrid + "WatchVideo Text.text\n" +  // A
                             "press " + kGrid + "WatchVideo\n" +
                             "wait 5.2\n" +
                             "get " + kGrid + "VideoNotice Text.text\n" +  // B
                             "get " + kGrid + "Level9 Button.interactable\n" +
                             "press " + kGrid + "Level1\n" +
                             "waitscene 1\n" +
                             "frames 2\n" +
                             "call @UIController UIController.BackToMM\n" +
                             "waitscene NewMainMenu\n" +
                             "frames 2\n" +
                             "press Canvas/Mainmenu/MMPanel/PlayButton\n" +
                             "wait 5.1\n" +
                             "closead\n" +
                             "press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton\n" +
                             "wait 2.2\n" +
                             "closead\n" +
                             "frames 2\n" +
                             "get " + kGrid + "VideoNotice Text.text\n" +  // C
                             "press " + kGrid + "WatchVideo\n" +
                             "wait 5.2\n" +
                             "get " + kGrid + "VideoNotice Text.text\n" +  // D
                             "get " + kGrid + "Level10 Button.interactable\n" +
                             "prefs get LevelsUnlocked\n" +
                             "get " + kGrid + "WatchVideo Text.text\n" +
                             "press " + kGrid + "WatchVideo\n";
  const int a = lineCount("prefs set LevelsUnlocked 8\n" + kToGrid) + 1;
  const int b = a + 3, c = b + 15, d = c + 3;

  platform::tests::TempDir dir;
  const auto lines = e2e::play(dir / "data", script);
  ASSERT_FALSE(lines.empty());
  for (const json& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
  auto r = e2e::replies(lines);

  EXPECT_EQ(r[a]["value"], "Watch a video: open level 9");
  EXPECT_EQ(r[b]["value"], "Thanks for watching! Level 9 is open.");
  EXPECT_EQ(r[b + 1]["value"], true);
  EXPECT_EQ(r[c]["value"], "") << "a new visit of the grid starts without the last notice";
  EXPECT_EQ(r[d]["value"], "Thanks for watching! Level 10 is open.");
  EXPECT_EQ(r[d + 1]["value"], true);
  EXPECT_EQ(r[d + 2]["value"], 10) << "two videos, two levels: no video paid twice";
  EXPECT_EQ(r[d + 3]["value"], "Every level is open");
  EXPECT_EQ(r[d + 4]["value"], "not interactable") << "no video is offered for nothing";

  // The first video came from Admob, the second (Admob's is not loaded again) from Kestrel.
  EXPECT_EQ(count(lines, "ad", "rewarded.show"), 2);
  EXPECT_EQ(count(lines, "log", "RewardComplete8"), 1);
  EXPECT_EQ(count(lines, "log", "RewardComplete9"), 1);
  EXPECT_EQ(count(lines, "analytics", "ShowReward:RewardGive :RewardComplete"), 2);
}

struct Unpaid {
  const char* name;
  std::string before;      // lines before the press
  std::string after;       // lines after it
  const char* notice;
  bool videoShown;
};

void PrintTo(const Unpaid& u, std::ostream* os) { *os << u.name; }

class RewardedVideoUnpaid : public ::testing::TestWithParam<Unpaid> {};

TEST_P(RewardedVideoUnpaid, SaysWhyAndOpensNothing) {
  const Unpaid& u = GetParam();
  const std::string head = kToGrid + u.before + "press " + kGrid + "WatchVideo\n" + u.after;
  // Long enough for a video's own end to have come and gone: a closed one must stay unpaid.
  const std::string script = head + "wait 6\n" +                        //
                             "get " + kGrid + "VideoNotice Text.text\n" +  // N
                             "get " + kGrid + "Level2 Button.interactable\n" +
                             "prefs get LevelsUnlocked\n" +
                             "get " + kGrid + "WatchVideo Button.interactable\n";
  const int n = lineCount(head) + 2;

  platform::tests::TempDir dir;
  const auto lines = e2e::play(dir / "data", script);
  ASSERT_FALSE(lines.empty());
  for (const json& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
  auto r = e2e::replies(lines);
  EXPECT_EQ(r[n]["value"], u.notice);
  EXPECT_EQ(r[n + 1]["value"], false);
  EXPECT_EQ(r[n + 2]["value"], nullptr) << "nothing stored";
  EXPECT_EQ(r[n + 3]["value"], true) << "the player may try again";
  EXPECT_EQ(count(lines, "ad", "rewarded.show"), u.videoShown ? 1 : 0);
  EXPECT_EQ(count(lines, "analytics", "ShowReward:RewardGive :RewardComplete"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideoUnpaid,
    ::testing::Values(
        Unpaid{"NoVideoReady", "fill Admob rewarded off\nfill Kestrel rewarded off\n", "frames 3\n",
               "No video is ready yet. Try again in a moment.", false},
        Unpaid{"AdmobVideoClosedEarly", "", "frames 3\nclosead\n", "Video closed early: no level this time.", true},
        // Admob has nothing, so its turn falls over to Kestrel's video.
        Unpaid{"KestrelVideoClosedEarly", "fill Admob rewarded off\n", "frames 3\nclosead\n",
               "Video closed early: no level this time.", true}),
    [](const ::testing::TestParamInfo<Unpaid>& info) { return std::string(info.param.name); });

}  // namespace
