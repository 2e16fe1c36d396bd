// The grid's levels played as a player plays them: each replay in tests/e2e/replays is a script of
// held controls and presses only, run through the real game binary on real physics. A winning
// replay reaches the completion screen with the clock to spare, earns the level's 100 coins (and the
// coin awards it drives through) and unlocks the next level; a losing one reaches the failure screen
// and stores nothing but the awards it took on its way.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

struct Replay {
  const char* file;  // in tests/e2e/replays
  int level;  // 0 for a stunt scene, which unlocks no level
  bool wins;
  float clock;  // the level's clock, seconds
  int awards = 0;  // coins of the coin awards the run drives through (paid when taken, won or not)
};

void PrintTo(const Replay& r, std::ostream* os) { *os << r.file; }

std::string readReplay(const std::string& file) {
  std::ifstream in(std::string(TORVANE_TEST_DIR) + "/e2e/replays/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool logged(const std::vector<json>& out, const std::string& line) {
  for (const json& l : out)
    if (l.is_object() && l.value("log", "") == line) return true;
  return false;
}

/// The value of the last reply of kind `kind`.
json lastReply(const std::vector<json>& out, const std::string& kind) {
  json v;
  for (const json& l : out)
    if (l.is_object() && l.value("reply", "") == kind) v = l["value"];
  return v;
}

class LevelReplayTest : public ::testing::TestWithParam<Replay> {};

TEST_P(LevelReplayTest, PlaysToItsEnd) {
  const Replay& r = GetParam();
  const std::string script = readReplay(r.file);
  ASSERT_FALSE(script.empty()) << r.file << " is missing";
  // A replay holds controls and presses buttons; it never reaches into the game.
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    const std::string word = line.substr(0, line.find(' '));
    const bool allowed = word.empty() || word[0] == '#' || word == "hold" || word == "release" || word == "wait" ||
                         word == "frames" || word == "press" || word == "waitscene" || word == "load" ||
                         line == "call @ConsentScript ConsentScript.No";
    EXPECT_TRUE(allowed) << r.file << ": " << line;
  }
  platform::tests::TempDir dir;
  const std::vector<json> out =
      e2e::play(dir / "data", script + "wait 3\nget @GameManagerScript GameManagerScript.Level_clockTime\nprefs\n");
  ASSERT_FALSE(out.empty()) << "the game binary printed nothing";
  for (const json& l : out) EXPECT_FALSE(l.is_object() && l.contains("error")) << l.dump();

  const json prefs = lastReply(out, "prefs");
  const float left = lastReply(out, "get").get<float>();
  if (r.wins) {
    EXPECT_TRUE(logged(out, "UiComplete")) << "the completion screen";
    EXPECT_FALSE(logged(out, "Level0 Failed"));
    EXPECT_EQ(prefs.value("GetCoins", 0), 100 + r.awards);
    if (r.level > 0) EXPECT_EQ(prefs.value("LevelsUnlocked", 0), r.level + 1) << "the next level is open";
    else EXPECT_FALSE(prefs.contains("LevelsUnlocked")) << prefs.dump();
    // Fair but tight: the replay, played as well as we can, uses most of the clock but not all.
    const float used = r.clock - left;
    EXPECT_LE(used, 0.75f * r.clock) << "the replay took " << used << " s of " << r.clock;
    EXPECT_GE(used, 0.5f * r.clock) << "the clock is loose: " << used << " s of " << r.clock;
    std::printf("[ replay   ] %s: level %d completed with %.1f s of %.0f s on the clock\n", r.file, r.level, used, r.clock);
  } else {
    EXPECT_TRUE(logged(out, "Level0 Failed")) << "the failure screen";
    EXPECT_FALSE(logged(out, "UiComplete"));
    EXPECT_EQ(prefs.value("GetCoins", 0), r.awards) << prefs.dump();
    EXPECT_FALSE(prefs.contains("LevelsUnlocked")) << prefs.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, LevelReplayTest,
                         ::testing::Values(Replay{"1-win.script", 1, true, 12, 25}, Replay{"1-fail.script", 1, false, 12, 25},
                                           Replay{"2-win.script", 2, true, 29, 25}, Replay{"2-fail.script", 2, false, 29},
                                           Replay{"4-win.script", 4, true, 41}, Replay{"4-fail.script", 4, false, 41},
                                           Replay{"6-win.script", 6, true, 21}, Replay{"6-fail.script", 6, false, 21},
                                           Replay{"8-win.script", 8, true, 60}, Replay{"8-fail.script", 8, false, 60},
                                           Replay{"10-win.script", 10, true, 60}, Replay{"10-fail.script", 10, false, 60},
                                           Replay{"StuntArena-win.script", 0, true, 21},
                                           Replay{"StuntArena-fail.script", 0, false, 21},
                                           Replay{"StuntCanyon-win.script", 0, true, 22},
                                           Replay{"StuntCanyon-fail.script", 0, false, 22}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return "Level" + name;
                         });

}  // namespace
