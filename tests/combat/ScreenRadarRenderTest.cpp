// Pictures of level 1 through SDL's offscreen driver with the screen radar of the HUD: hidden behind
// the briefing, then drawn at its spot on the left with its backdrop, rim, sweep, compass and the
// goal's blip, which comes down towards the centre as the car drives to the flag, and hidden again
// with the rest of the HUD while the game is paused.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/GameRun.h"
#include "e2e/Picture.h"
#include "platform/TempDir.h"

namespace combat::tests {
namespace {

using e2e::Picture;
using e2e::Rgb;

auto near(int r, int g, int b, int tolerance = 14) {
  return [=](const Rgb& c) { return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance; };
}

// The radar's square on the 960 x 640 screen: the designer's default spot (8.5, 221.4), 160 wide.
constexpr int left = 9, top = 222, right = 168, bottom = 381;
constexpr int centreY = 301;

const auto backdrop = near(18, 36, 62);
const auto rim = near(90, 170, 210, 20);
const auto goal = near(255, 215, 40, 30);
const auto sweep = [](const Rgb& c) { return c[1] > c[0] + 40 && c[1] > c[2] + 10 && c[2] > 50; };

/// The mean row of the goal blip's pixels.
double blipRow(const Picture& p) {
  const auto px = p.find(left, top, right, bottom, goal);
  double sum = 0;
  for (const auto& xy : px) sum += xy[1];
  return px.empty() ? 0 : sum / static_cast<double>(px.size());
}

class ScreenRadarRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string shots = (dir_ / "shots").string();
    std::filesystem::create_directories(shots);
    const auto out = e2e::play(dir_ / "data", fmt::format(R"(press Canvas/Consent/ConsentDialog/Window/No
wait 7
load 1
waitscene 1
frames 2
screenshot {0}/brief.png
press Canvas/briefPanel/OK
wait 10
hold throttle 1
wait 1.5
screenshot {0}/start.png
wait 2.5
screenshot {0}/later.png
press Canvas/InGameUI/PauseButton
frames 2
closead
frames 1
screenshot {0}/pause.png
)",
                                                              shots));
    for (const nlohmann::json& l : out)
      if (l.is_object() && l.contains("error")) ADD_FAILURE() << l.dump();
  }

  Picture shot(const std::string& name) { return e2e::screenshot(dir_ / "shots" / name); }

  platform::tests::TempDir dir_;
};

TEST_F(ScreenRadarRenderTest, LevelHudDrawsTheScreenRadarWithTheGoalComingCloser) {
  const Picture brief = shot("brief.png");
  const Picture start = shot("start.png");
  const Picture later = shot("later.png");
  const Picture pause = shot("pause.png");
  if (brief.rgba.empty() || start.rgba.empty() || later.rgba.empty() || pause.rgba.empty()) return;

  // Behind the briefing the in-level HUD, and the radar with it, is off.
  EXPECT_LT(brief.find(left, top, right, bottom, backdrop).size(), 200u) << "no radar behind the briefing";

  // While driving: the dark disc filling most of the square, its pale rim, the sweep's green wedge.
  EXPECT_GT(start.find(left, top, right, bottom, backdrop).size(), 12000u) << "backdrop";
  EXPECT_GT(start.find(left, top, right, bottom, rim).size(), 600u) << "rim";
  EXPECT_GT(start.find(left, top, right, bottom, sweep).size(), 150u) << "sweep";
  // Outside the disc, at the square's corners, the level shows through.
  EXPECT_FALSE(backdrop(start.at(left + 2, top + 2))) << "corner";
  // The compass's red north point just above the centre.
  EXPECT_GT(start.find(80, centreY - 20, 97, centreY, near(230, 60, 50, 30)).size(), 10u) << "compass";

  // The goal flag straight ahead, 140 m up the track: its blip above the centre, in the upper half.
  const auto goalStart = start.find(left, top, right, bottom, goal);
  ASSERT_GT(goalStart.size(), 40u) << "goal blip";
  const double rowStart = blipRow(start);
  EXPECT_LT(rowStart, centreY - 40) << "the goal is far ahead";
  for (const auto& xy : goalStart) EXPECT_NEAR(xy[0], 88, 9) << "the goal is straight up the track";

  // Seconds later the car is closer and the blip has come down towards the centre.
  const double rowLater = blipRow(later);
  EXPECT_GT(later.find(left, top, right, bottom, goal).size(), 40u) << "goal blip later";
  EXPECT_GT(rowLater, rowStart + 5) << "the blip moves towards the centre";
  EXPECT_LT(rowLater, centreY) << "the goal is still ahead";

  // The pause panel hides the HUD, radar included.
  EXPECT_LT(pause.find(left, top, right, bottom, backdrop).size(), 200u) << "no radar while paused";
}

}  // namespace
}  // namespace combat::tests
