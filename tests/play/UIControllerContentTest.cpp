// The game's own level 1: its screens controller has every panel, text and notice wired, and the
// level controller finds the vehicle of the menu's choice among the two copies of the prefab.
#include <string>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/TempDir.h"
#include "platform/Text.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"

namespace play::tests {
namespace {

class LevelOneContent : public ::testing::TestWithParam<int> {};

TEST_P(LevelOneContent, WiresEveryPanelAndDrivesTheChosenVehicle) {
  platform::tests::TempDir dir;
  platform::EngineConfig config;
  config.types = &app::gameTypes();
  config.build = platform::BuildSettings::load(std::string(TORVANE_TEST_DIR) + "/../content");
  config.dataDir = dir.path();
  config.echoLog = false;
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock* c = clock.get();
  config.clock = std::move(clock);
  platform::Engine engine(std::move(config));
  ASSERT_EQ(engine.build().sceneIndex("NewMainMenu"), 0);
  GameManagerScript::statics(engine).CurrentCar_active = GetParam();
  ASSERT_TRUE(engine.openFirstScene("1"));
  c->tick(60);
  engine.runFrame();

  auto* ui = engine.findByType<UIController>();
  ASSERT_NE(ui, nullptr);
  const std::pair<const char*, bool> objects[] = {
      {"InGameUI", bool(ui->InGameUI)},       {"PausePanel", bool(ui->PausePanel)},
      {"LevelCompleteP", bool(ui->LevelCompleteP)}, {"LevelFailedP", bool(ui->LevelFailedP)},
      {"briefPanel", bool(ui->briefPanel)},   {"levelStartPanel", bool(ui->levelStartPanel)},
      {"PauseButton", bool(ui->PauseButton)}, {"MideBriefPanel", bool(ui->MideBriefPanel)},
      {"loading", bool(ui->loading)},         {"TimerTick", bool(ui->TimerTick)},
      {"TutorialPanel", bool(ui->TutorialPanel)}, {"tilt", bool(ui->tilt)},
      {"airbrakes", bool(ui->airbrakes)},     {"throttle", bool(ui->throttle)},
      {"stunt", bool(ui->stunt)},             {"summarytext", bool(ui->summarytext)},
      {"coinstext", bool(ui->coinstext)},     {"extraTime", bool(ui->extraTime)},
      {"showCoins", bool(ui->showCoins)},     {"DriftText", bool(ui->DriftText)},
      {"CheckPointUi", bool(ui->CheckPointUi)}, {"RewardVideoPOpup", bool(ui->RewardVideoPOpup)},
      {"VideoNotAvalible", bool(ui->VideoNotAvalible)}, {"TotalStuntsTex", bool(ui->TotalStuntsTex)},
  };
  for (const auto& [name, set] : objects) EXPECT_TRUE(set) << name << " is not wired";
  EXPECT_NE(ui->showCoins->getComponentInChildren<platform::Text>(), nullptr);
  EXPECT_NE(engine.findByNameIncludingInactive("Canvas/LevelFailedP/Revive"), nullptr);
  EXPECT_EQ(ui->summarytext->text, "Perform 0 Front or Back Flips to complete the level.");

  auto* gm = engine.findByType<GameManagerScript>();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->Vehicles.size(), 2u);
  for (std::size_t i = 0; i < gm->Vehicles.size(); ++i) {
    ASSERT_TRUE(gm->Vehicles[i]);
    EXPECT_NE(gm->Vehicles[i]->getComponent<platform::Rigidbody>(), nullptr);
    EXPECT_EQ(gm->Vehicles[i]->activeSelf(), int(i) == GetParam());
  }
  EXPECT_EQ(gm->Vehicle.get(), gm->Vehicles[GetParam()].get());
  EXPECT_EQ(gm->UIController.get(), ui);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, LevelOneContent, ::testing::Values(0, 1));

}  // namespace
}  // namespace play::tests
