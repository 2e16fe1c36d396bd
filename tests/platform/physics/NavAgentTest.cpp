// The people's path walker: once along the path, round it, or back and forth, waiting at way points,
// turning in heading only, and standing still at speed 0.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/physics/NavAgent.h"

namespace platform::tests {
namespace {

using Mode = NavAgent::Mode;

struct WalkCase {
  const char* name;
  Mode mode;
  std::vector<Vec3> path;
  float wait;
  // Where the walker is after each second.
  std::vector<Vec3> after;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class NavAgentWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(NavAgentWalkTest, WalksTwoUnitsASecondThroughTheWayPointsAsItsModeSays) {
  const WalkCase& c = GetParam();
  PhysicsScene s;
  Object& walker = s.engine().createObject("Walker");
  auto& agent = walker.addComponent<NavAgent>();
  agent.path = c.path;
  agent.speed = 2.0f;
  agent.mode = c.mode;
  agent.waitTime = c.wait;
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    s.steps(50);
    const Vec3 at = walker.transform().position();
    // Within a step's walk: the sum of steps may reach a way point one step late.
    EXPECT_NEAR(glm::length(at - c.after[i]), 0.0f, 0.045f)
        << "after " << i + 1 << " s: (" << at.x << ", " << at.y << ", " << at.z << ")";
  }
}

const std::vector<Vec3> line{{0, 0, 0}, {0, 0, 4}};
const std::vector<Vec3> corner{{0, 0, 0}, {0, 0, 4}, {2, 0, 4}};

INSTANTIATE_TEST_SUITE_P(
    Modes, NavAgentWalkTest,
    ::testing::Values(WalkCase{"OnceStopsAtTheEnd", Mode::Once, line, 0, {{0, 0, 2}, {0, 0, 4}, {0, 0, 4}}},
                      WalkCase{"PingPongComesBack", Mode::PingPong, line, 0,
                               {{0, 0, 2}, {0, 0, 4}, {0, 0, 2}, {0, 0, 0}, {0, 0, 2}}},
                      WalkCase{"LoopGoesRoundPastTheCorner", Mode::Loop, corner, 0,
                               {{0, 0, 2}, {0, 0, 4}, {2, 0, 4}, {1.106f, 0, 2.211f}}},
                      WalkCase{"WaitsAtEachWayPoint", Mode::PingPong, line, 0.5f,
                               {{0, 0, 2}, {0, 0, 4}, {0, 0, 3}, {0, 0, 1}, {0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavAgentTest, TheWalkerTurnsInHeadingOnlyAtItsTurningSpeed) {
  PhysicsScene s;
  Object& walker = s.engine().createObject("Walker");
  auto& agent = walker.addComponent<NavAgent>();
  agent.path = {{0, 0, 0}, {10, 5, 0}};  // to the right and uphill
  agent.angularSpeed = 90.0f;
  s.steps(25);
  const Vec3 e = walker.transform().eulerAngles();
  EXPECT_NEAR(e.y, 45.0f, 0.5f) << "half a second at 90 degrees a second";
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  s.steps(50);
  EXPECT_NEAR(walker.transform().eulerAngles().y, 90.0f, 0.5f) << "facing +X";
}

TEST(NavAgentTest, AtSpeedZeroTheWalkerStandsWhereItIs) {
  PhysicsScene s;
  Object& walker = s.engine().createObject("Walker");
  auto& agent = walker.addComponent<NavAgent>();
  agent.path = line;
  agent.speed = 2.0f;
  s.steps(25);
  agent.speed = 0.0f;
  s.steps(50);
  EXPECT_NEAR(walker.transform().position().z, 1.0f, 1e-3f);
  EXPECT_EQ(agent.nextPoint(), 1u);
}

}  // namespace
}  // namespace platform::tests
