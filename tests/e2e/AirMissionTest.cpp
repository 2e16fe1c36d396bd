// The air missions on real physics, through the real game binary and the held controls a player
// uses. Level 7: the helicopter flies the car over the gorge and sets it down on the mesa, still
// rolling; braking there, backing up to the rail and flooring it jumps the ravine to the flag, while
// one control held from the start loses the level. Level 9: the recorded flights in replays/ take
// off, get the new orders at the way point and land on the second airfield (the win) or on the
// first (the wrong runway); holding only the throttle never lands and ends in the last hill.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;
using e2e::startLevel;

/// A recorded replay of tests/e2e/replays.
std::string replay(const std::string& name) {
  std::ifstream in(std::string(TORVANE_TEST_DIR) + "/e2e/replays/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  std::vector<json> out;

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const json& l : out)
      if (l.is_object() && l.contains("log")) lines.push_back(l["log"].get<std::string>());
    return lines;
  }
  int logged(const std::string& line) const {
    const auto lines = logLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool failed() const {
    for (const std::string& l : logLines())
      if (l.find("Failed") != std::string::npos) return true;
    return false;
  }
  std::vector<json> errors() const {
    std::vector<json> e;
    for (const json& l : out)
      if (!l.is_object() || l.contains("error")) e.push_back(l);
    return e;
  }
  /// The replies to `get`, in order.
  std::vector<json> gets() const {
    std::vector<json> g;
    for (const json& l : out)
      if (l.is_object() && l.value("reply", "") == "get") g.push_back(l["value"]);
    return g;
  }
  /// How often the game's time stopped (the tutorial, the briefing, the end screen).
  int pauses() const {
    int n = 0;
    for (const json& l : out) n += l.is_object() && l.contains("timescale") && l["timescale"] == 0.0;
    return n;
  }
};

Outcome play(const std::string& script) {
  platform::tests::TempDir dir;
  return Outcome{e2e::play(dir / "data", script)};
}

/// A winner's clock, stopped by the end event with `left` seconds of `clock`: fair but tight, the
/// run uses most of it but not all.
void expectTightClock(float left, float clock) {
  const float used = clock - left;
  EXPECT_LE(used, 0.75f * clock) << "the winner took " << used << " s of " << clock;
  EXPECT_GE(used, 0.5f * clock) << "the clock is loose: " << used << " s of " << clock;
}

// ---- level 7: the helicopter ----

TEST(HelicopterLevelTest, BrakingAtTheDropBackingUpToTheRailAndFlooringItJumpsTheRavineToTheFlag) {
  const Outcome run = play(startLevel("7") + R"(get Helicopter/Vehicle0
get Helicopter/MainRotor
get Helicopter/TailRotor
frames 5
get Helicopter/MainRotor
get Helicopter/TailRotor
wait 13
hold brake 1
wait 9
get @GameManagerScript GameManagerScript.Vehicle
release brake
hold throttle 1
wait 12
get @GameManagerScript GameManagerScript.Vehicle
get Helicopter
get LandingZone
get @GameManagerScript GameManagerScript.Level_clockTime
)");
  ASSERT_FALSE(run.out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(run.errors().empty()) << run.errors().front().dump();
  std::vector<json> g = run.gets();
  ASSERT_EQ(g.size(), 10u);
  expectTightClock(g[9].get<float>(), 50);
  EXPECT_TRUE(g[0]["activeInHierarchy"].get<bool>()) << "the car hangs under the helicopter that took off";
  EXPECT_GT(g[0]["position"][1].get<float>(), 8.0f) << "over the gorge";
  EXPECT_NE(g[1]["rotation"], g[3]["rotation"]) << "the main rotor turns";
  EXPECT_NE(g[2]["rotation"], g[4]["rotation"]) << "the tail rotor turns";
  g.erase(g.begin(), g.begin() + 5);
  // Set down on the mesa (6 high), it backed up to the rail at its back (z = 73).
  EXPECT_NEAR(g[0]["position"][1].get<float>(), 6.6f, 0.3f);
  EXPECT_LT(g[0]["position"][2].get<float>(), 80.0f);
  // Over the ravine (131 to 149.5) to the flag at 190.
  EXPECT_GT(g[1]["position"][2].get<float>(), 190.0f);
  EXPECT_FALSE(g[2]["activeInHierarchy"].get<bool>()) << "the helicopter flew out of the scene";
  EXPECT_FALSE(g[3]["activeInHierarchy"].get<bool>()) << "the landing zone went with the departure";
  EXPECT_EQ(run.logged("UiComplete"), 1);
  EXPECT_FALSE(run.failed());
}

struct HelicopterFailure {
  const char* name;
  const char* controls;
  bool intoTheRiver;
  friend void PrintTo(const HelicopterFailure& c, std::ostream* os) { *os << c.name; }
};

class HelicopterFailureTest : public ::testing::TestWithParam<HelicopterFailure> {};

TEST_P(HelicopterFailureTest, OneControlHeldFromTheStartLosesTheLevel) {
  const HelicopterFailure& c = GetParam();
  const Outcome run = play(startLevel("7") + c.controls + "get @GameManagerScript GameManagerScript.Vehicle\n");
  ASSERT_FALSE(run.out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(run.errors().empty()) << run.errors().front().dump();
  EXPECT_TRUE(run.failed());
  EXPECT_EQ(run.logged("UiComplete"), 0);
  // The river's zone names the vehicle that drove in ("Player"); the clock runs out on the mesa.
  EXPECT_EQ(run.logged("Player") > 0, c.intoTheRiver);
  const float y = run.gets().back()["position"][1].get<float>();
  if (c.intoTheRiver) EXPECT_LT(y, 0.0f) << "down in the ravine";
  else EXPECT_NEAR(y, 6.6f, 0.3f) << "still on the mesa";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HelicopterFailureTest,
    ::testing::Values(HelicopterFailure{"ThrottleFallsShortOfTheFarSide", "hold throttle 1\nwait 30\n", true},
                      HelicopterFailure{"NothingRollsOffTheMesa", "wait 30\n", true},
                      HelicopterFailure{"BrakeBacksUpToTheRailUntilTheClockRunsOut", "hold brake 1\nwait 55\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- level 9: the plane ----

TEST(PlaneLevelTest, TheFlightGetsItsOrdersLandsOnTheSecondAirfieldAndHoldsUntilTheBarFills) {
  const Outcome run = play(replay("level9-land.script") + R"(get ClosedFieldMarker
get RunwayMarker
get RunwayZone
get Canvas/WrongRunway
get @GameManagerScript GameManagerScript.Vehicle
get @GameManagerScript GameManagerScript.Level_clockTime
)");
  ASSERT_FALSE(run.out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(run.errors().empty()) << run.errors().front().dump();
  const std::vector<json> g = run.gets();
  ASSERT_EQ(g.size(), 6u);
  expectTightClock(g[5].get<float>(), 70);
  EXPECT_FALSE(g[0]["activeInHierarchy"].get<bool>()) << "the orders took the first airfield off the radar";
  EXPECT_TRUE(g[1]["activeInHierarchy"].get<bool>()) << "and put the second one on it";
  EXPECT_FALSE(g[2]["activeInHierarchy"].get<bool>()) << "the runway's zone goes with the landing";
  EXPECT_FALSE(g[3]["activeInHierarchy"].get<bool>());
  const float z = g[4]["position"][2].get<float>();
  EXPECT_GT(z, 1060.0f) << "on the second runway";
  EXPECT_LT(z, 1260.0f);
  // The level's briefing, the tutorial, the orders, the completion screen.
  EXPECT_EQ(run.pauses(), 4);
  EXPECT_EQ(run.logged("UiComplete"), 1);
  EXPECT_EQ(run.logged("PlaneHit"), 0);
  EXPECT_FALSE(run.failed());
}

TEST(PlaneLevelTest, LandingOnTheFirstAirfieldShowsTheWrongRunwayAndFails) {
  const Outcome run = play(replay("level9-wrong-runway.script") + "get Canvas/WrongRunway\nget @GameManagerScript GameManagerScript.Vehicle\n");
  ASSERT_FALSE(run.out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(run.errors().empty()) << run.errors().front().dump();
  const std::vector<json> g = run.gets();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_TRUE(g[0]["activeInHierarchy"].get<bool>()) << "the wrong-runway notice shows";
  const float z = g[1]["position"][2].get<float>();
  EXPECT_GT(z, 580.0f) << "on the first airfield's runway";
  EXPECT_LT(z, 750.0f);
  EXPECT_TRUE(run.failed());
  EXPECT_EQ(run.logged("PlaneHit"), 0) << "a landing, not a crash";
  EXPECT_EQ(run.logged("UiComplete"), 0);
}

TEST(PlaneLevelTest, HoldingOnlyTheThrottleNeverLandsAndFliesIntoTheLastHill) {
  // The orders stop the game at the way point; the player reads them and flies on.
  const Outcome run = play(startLevel("9") +
                          "hold throttle 1\nget Vehicle0/Propeller\nframes 1\nget Vehicle0/Propeller\n"
                          "wait 17\npress Canvas/MideBriefPanel/OK\nwait 30\n");
  ASSERT_FALSE(run.out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(run.errors().empty()) << run.errors().front().dump();
  const std::vector<json> g = run.gets();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_NE(g[0]["rotation"], g[1]["rotation"]) << "the propeller turns";
  EXPECT_GE(run.logged("PlaneHit"), 1);
  EXPECT_EQ(run.logged("Ground"), run.logged("PlaneHit")) << "the crash names the ground it hit";
  EXPECT_TRUE(run.failed());
  EXPECT_EQ(run.logged("UiComplete"), 0);
}

}  // namespace
