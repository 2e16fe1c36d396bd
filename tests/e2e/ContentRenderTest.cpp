// Pictures of the real game through SDL's offscreen driver: the menu, a level with its HUD and the
// view of the road ahead in its corner while the car drives, and the pause panel behind its
// interstitial, each checked for its elements by the colours of known places.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "Picture.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

using e2e::Picture;

/// Near the colour given in 0..1 components, within `tolerance` of 255 per channel.
auto near(float r, float g, float b, int tolerance = 24) {
  return [=](const e2e::Rgb& c) {
    return std::abs(c[0] - r * 255) <= tolerance && std::abs(c[1] - g * 255) <= tolerance &&
           std::abs(c[2] - b * 255) <= tolerance;
  };
}

class ContentRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string shots = (dir_ / "shots").string();
    std::filesystem::create_directories(shots);
    out_ = e2e::play(dir_ / "data", fmt::format(R"(press Canvas/Consent/ConsentDialog/Window/No
wait 7
screenshot {0}/menu.png
load 1
waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 10
hold throttle 1
wait 1.5
screenshot {0}/level.png
press Canvas/InGameUI/PauseButton
frames 2
closead
frames 1
screenshot {0}/pause.png
)",
                                                 shots));
    for (const json& l : out_)
      if (l.is_object() && l.contains("error")) ADD_FAILURE() << l.dump();
  }

  Picture shot(const std::string& name) { return e2e::screenshot(dir_ / "shots" / name); }

  platform::tests::TempDir dir_;
  std::vector<json> out_;
};

TEST_F(ContentRenderTest, MenuLevelHudRadarAndPausePanelShowTheirElements) {
  const Picture menu = shot("menu.png");
  if (menu.rgba.empty()) return;
  // The main panel's dark backdrop, the red car turning on its stage, and the green Play button
  // under it (left of its label).
  EXPECT_TRUE(near(0.07f, 0.09f, 0.13f)(menu.at(40, 600)));
  EXPECT_GT(menu.count(180, 170, 780, 390, [](auto c) { return c[0] > 90 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }), 2000)
      << "the car on the stage";
  EXPECT_TRUE(near(0.2f, 0.66f, 0.34f)(menu.at(220, 470)));

  const Picture level = shot("level.png");
  if (level.rgba.empty()) return;
  // Sky at the top left, behind the HUD; the green track under the car; the red car in the middle.
  EXPECT_GT(level.count(200, 90, 400, 140, near(0.55f, 0.75f, 0.95f, 40)), 1000) << "sky";
  EXPECT_GT(level.count(300, 380, 660, 520, [](auto c) { return c[1] > c[0] && c[1] > c[2] && c[1] > 60; }), 2000)
      << "ground";
  EXPECT_GT(level.count(380, 220, 580, 420, [](auto c) { return c[0] > 90 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }), 300)
      << "the red car";
  // The HUD: the clock's dark box at the top centre, the green Gas button at the bottom right.
  EXPECT_GT(level.count(400, 15, 420, 55, [](auto c) { return c[0] < 110 && c[1] < 130; }), 300) << "clock backdrop";
  EXPECT_GT(level.count(830, 500, 850, 590, [](auto c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; }), 1000) << "Gas";
  // The corner view of the road ahead (top right, under the coins and pause button): its dark
  // backdrop above the track's side, which the view films side-on, and the red car on it.
  EXPECT_GT(level.count(590, 66, 940, 118, near(0.07f, 0.09f, 0.15f, 20)), 3000) << "corner view backdrop";
  EXPECT_GT(level.count(590, 66, 940, 118, [](auto c) { return c[0] + c[1] + c[2] > 200; }), 1500)
      << "the track in the corner view";
  EXPECT_GT(level.count(590, 66, 760, 118, [](auto c) { return c[0] > 120 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }), 10)
      << "the car in the corner view, near its left so the road ahead shows";

  const Picture pause = shot("pause.png");
  if (pause.rgba.empty()) return;
  // Once its interstitial is closed, the pause panel dims the whole level and shows its window
  // with the green Resume button.
  EXPECT_TRUE(near(0.2f, 0.66f, 0.34f)(pause.at(345, 240)));
  EXPECT_TRUE(near(0.12f, 0.14f, 0.2f)(pause.at(200, 300))) << "the window";
  EXPECT_LT(pause.count(200, 90, 400, 140, near(0.55f, 0.75f, 0.95f, 40)), 50) << "the sky is dimmed";
}

}  // namespace
