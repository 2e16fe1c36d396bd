// The levels on real physics, through the real game binary and its automation scripts: holding the
// throttle alone from the start wins none of levels 2 to 10 (this test takes the road and combat
// levels; MissionLevelTest and AirMissionTest the mission levels 3, 5, 7 and 9), the car of level 1
// flies off its ramp and lands on its wheels, and the same script gives the same run to the last
// digit.
#include <algorithm>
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

bool logged(const std::vector<json>& out, const std::string& line) {
  const std::vector<std::string> lines = logLines(out);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<json> errors(const std::vector<json>& out) {
  std::vector<json> e;
  for (const json& l : out)
    if (!l.is_object() || l.contains("error")) e.push_back(l);
  return e;
}

/// The driven vehicle's position, as `get @GameManagerScript GameManagerScript.Vehicle` replies it.
struct Pose {
  float y, z;
  bool grounded;
};

/// A script tail that samples the driven vehicle `count` times, `frames` frames apart: its position
/// and whether its first wheel touches the ground.
std::string sampling(const std::string& wheel, int count, int frames) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += fmt::format("frames {}\nget @GameManagerScript GameManagerScript.Vehicle\nget {} WheelCollider.grounded\n", frames,
                     wheel);
  return s;
}

std::vector<Pose> poses(const std::vector<json>& out) {
  std::vector<Pose> p;
  for (const json& l : out) {
    if (!l.is_object() || l.value("reply", "") != "get") continue;
    const json& v = l["value"];
    if (v.is_object() && v.contains("position")) p.push_back({v["position"][1].get<float>(), v["position"][2].get<float>(), false});
    else if (v.is_boolean() && !p.empty()) p.back().grounded = v.get<bool>();
  }
  return p;
}

class ThrottleOnlyTest : public ::testing::TestWithParam<int> {};

// A level asks for braking, leaning, timing or a route choice; a player who only holds the throttle
// fails it (or runs out of clock), and nothing is stored.
TEST_P(ThrottleOnlyTest, HoldingTheThrottleAloneFromTheStartDoesNotWin) {
  platform::tests::TempDir dir;
  const std::string level = std::to_string(GetParam());
  const std::vector<json> out = e2e::play(dir / "data", startLevel(level) + "hold throttle 1\nwait 70\nprefs\n");
  ASSERT_FALSE(out.empty()) << "the game binary printed nothing";
  EXPECT_TRUE(errors(out).empty()) << errors(out).front().dump();
  EXPECT_FALSE(logged(out, "UiComplete")) << "level " << level << " was won on the throttle alone";
  EXPECT_TRUE(logged(out, "Level0 Failed")) << "level " << level << " did not end in failure";
}

// Level 1 is the throttle lesson; 3, 5, 7 and 9 are the road and aircraft missions' levels.
INSTANTIATE_TEST_SUITE_P(RoadAndCombatLevels, ThrottleOnlyTest, ::testing::Values(2, 4, 6, 8, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(DrivingTest, LevelOnesCarFliesOffTheRampAndLandsOnItsWheels) {
  platform::tests::TempDir dir;
  // Level 1's kicker rises from z = 80 to 1.4 units at z = 94 and drops to flat ground; the flag
  // stands at 140.
  const std::vector<json> out =
      e2e::play(dir / "data", startLevel("1") + "hold throttle 1\n" + sampling("Vehicle0/RearLeft", 150, 3) + "wait 3\n");
  EXPECT_TRUE(errors(out).empty()) << errors(out).front().dump();
  const std::vector<Pose> p = poses(out);
  ASSERT_EQ(p.size(), 150u);
  int airborneAfterLip = 0;
  float highest = 0;
  bool landed = false;
  for (const Pose& pose : p) {
    if (pose.z > 94 && pose.z < 135 && !landed) {
      highest = std::max(highest, pose.y);
      if (!pose.grounded) ++airborneAfterLip;
      else if (airborneAfterLip > 2) landed = true;
    }
  }
  EXPECT_GT(highest, 1.4f + 0.7f) << "above the lip of the ramp on its wheels' height";
  EXPECT_GT(airborneAfterLip, 2) << "the wheels leave the ground past the lip";
  EXPECT_TRUE(landed) << "and come down on the track again";
  EXPECT_TRUE(logged(out, "UiComplete"));
}

TEST(DrivingTest, TheSameScriptGivesTheSameRunToTheLastDigit) {
  platform::tests::TempDir first, second;
  const std::string script = startLevel("2") + "hold throttle 1\n" + sampling("Vehicle0/FrontLeft", 120, 2) +
                             "release throttle\nhold brake 1\n" + sampling("Vehicle0/FrontLeft", 30, 2);
  const std::vector<json> a = e2e::play(first / "data", script);
  const std::vector<json> b = e2e::play(second / "data", script);
  ASSERT_EQ(poses(a).size(), 150u);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
  // And the run really moved: the car went over the top of the track's first hill (z = 40).
  EXPECT_GT(poses(a)[119].z, 40.0f);
}

}  // namespace
