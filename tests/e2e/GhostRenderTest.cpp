// The ghost in a picture of level 1: a best run that stopped four metres past the start shows as a
// pale, see-through car there, and switching the ghost off in the settings takes it away.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Picture.h"
#include "app/registerAll.h"
#include "common/ProgressKeys.h"
#include "common/RunRecords.h"
#include "platform/TestEngine.h"
#include "platform/render/Renderer.h"
#include "play/GameManagerScript.h"
#include "play/GhostCar.h"
#include "play/UIController.h"
#include "platform/ui/Button.h"

namespace {

class GhostRenderTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  /// Level 1 a second after it opened, its best run having parked 4 m ahead; written to `name`.
  e2e::Picture level(const std::string& name, bool ghostOn) {
    platform::tests::TestEngine run{{.types = &app::gameTypes(),
                                     .build = platform::BuildSettings::load(TORVANE_TEST_DIR "/../content"),
                                     .keepLog = false}};
    platform::Engine& engine = run.engine();
    if (!ghostOn) engine.prefs().setInt(play::ProgressKeys::ghost, 0);
    EXPECT_TRUE(engine.openFirstScene("1"));
    const play::GameManagerScript* level = engine.findByType<play::GameManagerScript>();
    EXPECT_NE(level, nullptr);
    if (!level || !level->Vehicle) return {};
    const platform::Vec3 start = level->Vehicle->transform().position();
    const platform::Quat upright = level->Vehicle->transform().rotation();
    const platform::Vec3 parked = start + platform::Vec3(0, 0, 4);
    // The track must be there when the level opens: open it again with the track in the records.
    engine.service<common::RunRecords>().ghosts["1"] =
        common::GhostTrack{0, {{0.0, start, upright}, {0.5, parked, upright}, {100.0, parked, upright}}};
    engine.scenes().load(std::string_view("1"));
    run.frames(1);
    // The briefing closed, without the first start's tutorial, so nothing covers the track.
    play::UIController::statics(engine).tut = false;
    engine.findByName("Canvas/briefPanel/OK")->getComponent<platform::Button>()->click();
    run.frames(59);
    EXPECT_EQ(engine.findByType<play::GhostCar>()->racing(), ghostOn);
    std::string error;
    const auto file = run.dir() / name;
    EXPECT_TRUE(engine.service<platform::Renderer>().captureNow(file, 1, error)) << error;
    if (const char* keep = std::getenv("TORVANE_KEEP_PICTURES")) std::filesystem::copy_file(file, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing);
    return e2e::screenshot(file);
  }
};

TEST_F(GhostRenderTest, TheBestRunsGhostShowsSeeThroughWhereItDroveAndGoesWhenSwitchedOff) {
  const e2e::Picture with = level("ghost.png", true);
  const e2e::Picture without = level("noghost.png", false);
  ASSERT_EQ(with.width, without.width);
  ASSERT_EQ(with.height, without.height);
  // Ahead of the car (the right of the screen, at the car's height) the pictures differ by the ghost.
  int changed = 0;
  for (int y = 200; y < 420; ++y)
    for (int x = 480; x < 960; ++x) {
      const e2e::Rgb a = with.at(x, y), b = without.at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
    }
  EXPECT_GT(changed, 2000) << "the ghost is drawn";
  // Behind the car nothing changes.
  int behind = 0;
  for (int y = 200; y < 420; ++y)
    for (int x = 0; x < 200; ++x) {
      const e2e::Rgb a = with.at(x, y), b = without.at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++behind;
    }
  EXPECT_LT(behind, 50);
}

}  // namespace
