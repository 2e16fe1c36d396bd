// The game's own levels: level 1's screens controller has every panel, text and notice wired, and
// every level's controller finds the vehicle of each carousel card among its copies of the prefab.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"

namespace play::tests {
namespace {

const std::filesystem::path kContent = std::filesystem::path(TORVANE_TEST_DIR) / ".." / "content";

// One card per vehicle on the menu's carousel; its chosen index picks the level's vehicle.
std::size_t carouselCards() {
  std::ifstream in(kContent / "prefabs" / "VehicleCarousel.json");
  const auto doc = nlohmann::json::parse(in);
  for (const auto& object : doc.at("objects"))
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component.value("type", "") == "swipejhaz") return component.at("CarNames").size();
  return 0;
}

// An engine over the game's content with `car` chosen on the menu, `scene` open and one frame run.
struct LevelRun {
  platform::tests::TestEngine run{
      {.types = &app::gameTypes(), .build = platform::BuildSettings::load(kContent), .keepLog = false}};
  bool opened = false;

  LevelRun(const std::string& scene, int car) {
    GameManagerScript::statics(engine()).CurrentCar_active = car;
    opened = engine().openFirstScene(scene);
    run.frames(1);
  }
  platform::Engine& engine() { return run.engine(); }
};

// Every card has its own vehicle in `scene`, and choosing it drives that one and no other.
void expectVehiclePerCard(const std::string& scene) {
  const std::size_t cards = carouselCards();
  ASSERT_EQ(cards, 5u);
  for (std::size_t card = 0; card < cards; ++card) {
    SCOPED_TRACE(scene + ", card " + std::to_string(card));
    LevelRun run(scene, int(card));
    ASSERT_TRUE(run.opened);
    auto* gm = run.engine().findByType<GameManagerScript>();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->Vehicles.size(), cards);
    for (std::size_t i = 0; i < gm->Vehicles.size(); ++i) {
      ASSERT_TRUE(gm->Vehicles[i]) << "vehicle " << i;
      EXPECT_NE(gm->Vehicles[i]->getComponent<platform::Rigidbody>(), nullptr) << "vehicle " << i;
      EXPECT_EQ(gm->Vehicles[i]->activeSelf(), i == card) << "vehicle " << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_NE(gm->Vehicles[i].get(), gm->Vehicles[j].get()) << "vehicles " << j << " and " << i;
    }
    EXPECT_EQ(gm->Vehicle.get(), gm->Vehicles[card].get());
  }
}

class LevelOneContent : public ::testing::TestWithParam<int> {};

TEST_P(LevelOneContent, WiresEveryPanelAndDrivesTheChosenVehicle) {
  platform::tests::TestEngine run(
      {.types = &app::gameTypes(),
       .build = platform::BuildSettings::load(std::string(TORVANE_TEST_DIR) + "/../content"),
       .keepLog = false});
  platform::Engine& engine = run.engine();
  ASSERT_EQ(engine.build().sceneIndex("NewMainMenu"), 0);
  GameManagerScript::statics(engine).CurrentCar_active = GetParam();
  ASSERT_TRUE(engine.openFirstScene("1"));
  run.frames(1);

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
      {"stunt", bool(ui->stunt)},
      {"coinstext", bool(ui->coinstext)},     {"extraTime", bool(ui->extraTime)},
      {"showCoins", bool(ui->showCoins)},     {"DriftText", bool(ui->DriftText)},
      {"CheckPointUi", bool(ui->CheckPointUi)}, {"RewardVideoPOpup", bool(ui->RewardVideoPOpup)},
      {"VideoNotAvalible", bool(ui->VideoNotAvalible)}, {"TotalStuntsTex", bool(ui->TotalStuntsTex)},
      {"rewardText", bool(ui->rewardText)},   {"unlockText", bool(ui->unlockText)},
      {"failTitle", bool(ui->failTitle)},     {"failText", bool(ui->failText)},
  };
  for (const auto& [name, set] : objects) EXPECT_TRUE(set) << name << " is not wired";
  EXPECT_NE(ui->showCoins->getComponentInChildren<platform::Text>(), nullptr);
  EXPECT_NE(engine.findByNameIncludingInactive("Canvas/LevelFailedP/Revive"), nullptr);
  // A level without flips keeps its own briefing instead of a count of no flips.
  EXPECT_FALSE(ui->summarytext);
  const platform::Object* summary = engine.findByNameIncludingInactive("Canvas/briefPanel/Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->getComponent<platform::Text>()->text.rfind("Full throttle to the flag", 0), 0u)
      << summary->getComponent<platform::Text>()->text;

  auto* gm = engine.findByType<GameManagerScript>();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->Vehicles.size(), carouselCards());
  for (std::size_t i = 0; i < gm->Vehicles.size(); ++i) {
    ASSERT_TRUE(gm->Vehicles[i]);
    EXPECT_NE(gm->Vehicles[i]->getComponent<platform::Rigidbody>(), nullptr);
    EXPECT_EQ(gm->Vehicles[i]->activeSelf(), int(i) == GetParam());
  }
  EXPECT_EQ(gm->Vehicle.get(), gm->Vehicles[GetParam()].get());
  EXPECT_EQ(gm->UIController.get(), ui);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, LevelOneContent, ::testing::Values(0, 1, 2, 3, 4));

class LevelVehicles : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelVehicles, HasAVehicleForEveryCarouselCard) { expectVehiclePerCard(GetParam()); }

// Levels 3 and 5 are missions with vehicles of their own (see tests/vehicles/MissionLevelContentTest),
// and level 6 is ridden on the motorbike it brings.
INSTANTIATE_TEST_SUITE_P(Scene, LevelVehicles,
                         ::testing::Values("1", "2", "4", "7", "8", "9", "10", "StuntArena", "StuntCanyon"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace play::tests
