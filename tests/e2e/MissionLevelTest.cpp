// The transport and parking levels on real physics, through the real game binary, played the way a
// player plays them: only held controls, released and waited on. Level 3's truck and trailer go
// through the three gates, wait at the crossing and park in the dock bay; level 5's motorbike parks
// beside the truck, hands over to it, and the truck parks at the warehouse. Each level is also lost:
// running over the customer on the crossing, rolling off the quay, or riding past the bay until the
// clock runs out.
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

std::vector<std::string> logLines(const std::vector<json>& out) {
  std::vector<std::string> lines;
  for (const json& l : out)
    if (l.is_object() && l.contains("log")) lines.push_back(l["log"].get<std::string>());
  return lines;
}

bool loggedContaining(const std::vector<json>& out, const std::string& part) {
  for (const std::string& line : logLines(out))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

std::vector<json> errors(const std::vector<json>& out) {
  std::vector<json> e;
  for (const json& l : out)
    if (!l.is_object() || l.contains("error")) e.push_back(l);
  return e;
}

/// The value of the last reply to `get` of the script's `line`-th line (counted from 1).
json reply(const std::vector<json>& out, int line) {
  const auto r = e2e::replies(out);
  const auto it = r.find(line);
  return it == r.end() ? json() : it->second["value"];
}

/// Lines of a script, to find a command's line number.
int lineOf(const std::string& script, const std::string& command) {
  int n = 0, found = 0;
  std::size_t start = 0;
  while (start <= script.size()) {
    const std::size_t end = script.find('\n', start);
    ++n;
    if (script.substr(start, end - start) == command) found = n;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return found;
}

// Level 3: gate 1 and the hill at full throttle, a stop before the crossing while the customer
// crosses, then on through gates 2 and 3 and the harbour gate, and a stop in the dock bay.
const char* const transportWin = R"(hold throttle 1
wait 9
release throttle
hold brake 1
wait 1.5
release brake
wait 1.5
hold throttle 1
wait 15.7
release throttle
hold brake 1
wait 1.6
release brake
wait 8
)";

// Level 5: to the bay at full throttle, a coast and the hand brake; once the truck has taken over,
// full throttle to the warehouse, over the last crest, and the brake in its bay.
const char* const parkingWin = R"(hold throttle 1
wait 4.2
release throttle
wait 1.35
hold handbrake 1
wait 5
release handbrake
hold throttle 1
wait 10
release throttle
wait 0.8
hold brake 1
wait 1.5
release brake
wait 8
)";

struct Replay {
  const char* name;
  const char* level;
  std::string drive;
  bool wins;
  // A check of the end state: a script line, the key of its reply to look at ("" for all of it)
  // and the value it must have.
  std::string probe;
  std::string key;
  json expected;
  float clock = 0;  // a winner's level clock, seconds: the run must use most of it, but not all
};

void PrintTo(const Replay& r, std::ostream* os) { *os << r.name; }

class MissionReplayTest : public ::testing::TestWithParam<Replay> {};

const char* const kClockLine = "get @GameManagerScript GameManagerScript.Level_clockTime";

TEST_P(MissionReplayTest, HeldControlsOnlyWinOrLoseTheLevel) {
  const Replay& r = GetParam();
  platform::tests::TempDir dir;
  const std::string script = startLevel(r.level) + r.drive + r.probe + "\n" + kClockLine + "\n";
  const std::vector<json> out = e2e::play(dir / "data", script);
  ASSERT_FALSE(out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(errors(out).empty()) << errors(out).front().dump();
  EXPECT_EQ(loggedContaining(out, "UiComplete"), r.wins);
  EXPECT_EQ(loggedContaining(out, "Failed"), !r.wins);
  const json value = reply(out, lineOf(script, r.probe));
  EXPECT_EQ(r.key.empty() ? value : value.value(r.key, json()), r.expected) << r.probe << ": " << value.dump();
  if (r.wins) {
    // The clock stops at the end event; what it has left says how tight it is.
    const float used = r.clock - reply(out, lineOf(script, kClockLine)).get<float>();
    EXPECT_LE(used, 0.75f * r.clock) << "the winner took " << used << " s of " << r.clock;
    EXPECT_GE(used, 0.5f * r.clock) << "the clock is loose: " << used << " s of " << r.clock;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MissionReplayTest,
    ::testing::Values(
        // Through all three gates: the arrow points at the dock bay.
        Replay{"TransportParksInTheDockBay", "3", transportWin, true, "get Arrow LookAt.i", "", 3, 50},
        // Full throttle from the start reaches the crossing as the customer steps onto the road.
        Replay{"TransportRunsOverTheCustomer", "3", "hold throttle 1\nwait 16\n", false,
               "get Canvas/InGameUI/Killed", "active", true},
        // The truck took over from the bike and parked.
        Replay{"ParkingHandsOverAndParksTheTruck", "5", parkingWin, true, "get @GameManagerScript GameManagerScript.currentPickup",
               "", 1, 26},
        // Full throttle rides past the bay into the warehouse wall; the clock runs out on the bike.
        Replay{"ParkingRidesPastTheBayAndRunsOutOfTime", "5", "hold throttle 1\nwait 46\n", false,
               "get @GameManagerScript GameManagerScript.currentPickup", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissionLevelTest, TheTruckThatMissesTheBayGoesOffTheQuayAndTheWaterEndsTheLevelBeforeTheClock) {
  platform::tests::TempDir dir;
  const std::string drive =
      "hold throttle 1\nwait 9\nrelease throttle\nhold brake 1\nwait 1.5\nrelease brake\nwait 1.5\nhold throttle 1\nwait 24\n";
  const std::string script = startLevel("3") + drive + "get #Truck\nget @GameManagerScript GameManagerScript.Level_clockTime\n";
  const std::vector<json> out = e2e::play(dir / "data", script);
  ASSERT_FALSE(out.empty());
  const auto r = e2e::replies(out);
  const int truckLine = lineOf(script, "get #Truck");
  ASSERT_TRUE(r.count(truckLine) && r.count(truckLine + 1));
  // The quay's top is at 0 and the water's surface at -0.9; the truck sank below both.
  EXPECT_LT(r.at(truckLine)["value"]["position"][1].get<float>(), -1.0f);
  EXPECT_GT(r.at(truckLine)["value"]["position"][2].get<float>(), 262.0f);
  EXPECT_GT(r.at(truckLine + 1)["value"].get<float>(), 5.0f) << "the clock had time left";
  EXPECT_TRUE(loggedContaining(out, "Failed"));
}

}  // namespace
