// The menu's level-start button helper: it records the level and loads its scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "frontend/LevelStartHelper.h"
#include "frontend/MMControllerStatics.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/TempDir.h"
#include "play/LevelContainer.h"

namespace frontend {
namespace {

using nlohmann::json;

// Builds a small menu with one button, plus an empty scene named "3", in an engine with a virtual
// clock, and follows a level start from the button to the scene change. menu() registers both
// scenes and opens the menu, click() fires the button's stored onClick entry, and the new scene is
// active only after a further frame(). The chosen level is checked in two places, the
// LevelContainer instance and MMControllerStatics. The listener added in SetUp collects log lines,
// which the refusal test reads.
class LevelStartHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::EngineConfig config;
    config.types = &app::gameTypes();
    config.dataDir = dir_.path();
    config.echoLog = false;
    // The engine takes ownership of the clock, so the raw pointer is kept before the move; it is
    // valid only while engine_ lives.
    auto clock = std::make_unique<platform::VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    engine_ = std::make_unique<platform::Engine>(std::move(config));
    engine_->log().addListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  // Target 1 is the id of the button's own object, so a click calls StartLevelNow(3) on the helper
  // beside it.
  void menu(bool withHolder) {
    json objects = json::array();
    objects.push_back({{"id", 1},
                       {"name", "Play"},
                       {"components", json::array({{{"type", "LevelStartHelper"}},
                                                   {{"type", "Button"},
                                                    {"onClick", json::array({{{"target", 1},
                                                                              {"type", "LevelStartHelper"},
                                                                              {"op", "StartLevelNow"},
                                                                              {"arg", 3}}})}}})}});
    if (withHolder)
      objects.push_back({{"id", 2}, {"name", "Holder"}, {"components", json::array({{{"type", "LevelContainer"}}})}});
    engine_->scenes().addScene("NewMainMenu", {{"objects", objects}});
    engine_->scenes().addScene("3", {{"objects", json::array()}});
    ASSERT_TRUE(engine_->openFirstScene("NewMainMenu"));
    frame();
  }
  void frame() {
    // The clock moves first, so the frame that follows already sees the new time.
    clock_->tick(60);
    engine_->runFrame();
  }
  bool click() { return engine_->findByName("Play")->getComponent<platform::Button>()->click(); }

  platform::tests::TempDir dir_;
  platform::VirtualClock* clock_ = nullptr;
  // Declared after dir_ and therefore destroyed before it, so the folder object outlives the
  // engine that uses its path.
  std::unique_ptr<platform::Engine> engine_;
  std::vector<std::string> log_;
};

TEST_F(LevelStartHelperTest, AClickRecordsTheLevelAndLoadsItsScene) {
  menu(true);
  ASSERT_TRUE(click());
  EXPECT_EQ(play::LevelContainer::statics(*engine_).instance->currentLevel, 3);
  EXPECT_EQ(engine_->statics<MMControllerStatics>().currentLevel, 3);
  frame();
  EXPECT_EQ(engine_->scenes().activeName(), "3");
  ASSERT_TRUE(play::LevelContainer::statics(*engine_).instance) << "the holder survives the load";
  EXPECT_EQ(play::LevelContainer::statics(*engine_).instance->currentLevel, 3);
}

TEST_F(LevelStartHelperTest, WithoutAHolderOnlyTheMenuStaticIsWritten) {
  menu(false);
  ASSERT_TRUE(click());
  EXPECT_FALSE(play::LevelContainer::statics(*engine_).instance);
  EXPECT_EQ(engine_->statics<MMControllerStatics>().currentLevel, 3);
  frame();
  EXPECT_EQ(engine_->scenes().activeName(), "3");
}

TEST_F(LevelStartHelperTest, ALevelOutsideTheCatalogueIsRefusedAndTheMenuStays) {
  menu(true);
  // Called directly, because the button's argument is fixed at 3. No scene "12" is registered
  // here, and the last log line must name it.
  engine_->findByName("Play")->getComponent<LevelStartHelper>()->StartLevelNow(12);
  frame();
  EXPECT_EQ(engine_->scenes().activeName(), "NewMainMenu");
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("\"12\""), std::string::npos) << log_.back();
}

}  // namespace
}  // namespace frontend
