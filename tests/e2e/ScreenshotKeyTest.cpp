// The keyboard screenshot key works in every scene of the game, not only in the menu: each scene of
// the catalogue carries one screenshot keeper, and K in a level writes the next numbered picture
// into the player's data folder.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "Picture.h"
#include "app/registerAll.h"
#include "frontend/CaptureScreen.h"
#include "platform/TempDir.h"
#include "platform/TestEngine.h"
#include "platform/scene/BuildSettings.h"

namespace {

using nlohmann::json;

TEST(ScreenshotKeyTest, EverySceneOfTheCatalogueHasOneScreenshotKeeper) {
  const platform::BuildSettings build = platform::BuildSettings::load(TORVANE_CONTENT_DIR);
  ASSERT_GT(build.scenes.size(), 1u);
  for (const platform::SceneEntry& scene : build.scenes) {
    platform::tests::TestEngine run({.types = &app::gameTypes(), .build = build, .keepLog = false});
    ASSERT_TRUE(run.engine().openFirstScene(scene.name)) << scene.name;
    run.frames(1);
    // One, not more: two keepers would write two files for one press.
    EXPECT_EQ(run.engine().findAllByType<frontend::CaptureScreen>().size(), 1u)
        << scene.name << " needs one CaptureScreen (levels get it from the LevelBase prefab)";
  }
}

TEST(ScreenshotKeyTest, KInALevelWritesTheNextNumberedPictureIntoTheDataFolder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::tests::TempDir dir;
  // The level reads the stored number when it starts; the automation driver's own screenshot opens
  // the hidden screen that K then captures.
  const std::vector<json> out = e2e::play(dir / "data", "call @ConsentScript ConsentScript.No\nprefs set Screenshot 7\n"
                                                        "load 1\nwaitscene 1\nframes 2\nscreenshot " +
                                                            (dir / "driver.png").string() +
                                                            "\nframes 1\nkey k\nframes 1\nprefs get Screenshot\n");
  for (const json& l : out) EXPECT_FALSE(l.contains("error")) << l.dump();
  const std::map<int, json> replies = e2e::replies(out);
  ASSERT_TRUE(replies.count(10)) << "no reply to prefs get";
  EXPECT_EQ(replies.at(10)["value"], 8);
  const e2e::Picture shot = e2e::screenshot(dir / "data" / "Screenshot7.png");
  ASSERT_FALSE(shot.rgba.empty());
  std::set<e2e::Rgb> colours;
  for (int y = 0; y < shot.height; y += 16)
    for (int x = 0; x < shot.width; x += 16) colours.insert(shot.at(x, y));
  EXPECT_GT(colours.size(), 10u) << "the picture shows the level, not an empty screen";
}

}  // namespace
