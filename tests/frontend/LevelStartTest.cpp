// Level selection and level start from the real menu scene: which grid buttons take clicks, the
// rewarded unlock, and the roads into a level and a stunt scene.
#include "frontend/MMController.h"
#include "frontend/MenuWorld.h"
#include "platform/scene/SceneLoadOperation.h"
#include "platform/ui/Image.h"
#include "play/LevelContainer.h"

namespace frontend::tests {
namespace {

constexpr double frameLength = 1.0 / MenuWorld::fps;

void openMenu(MenuWorld& w) {
  MMController::statics(w.engine()).DirectLS = true;
  w.launch();
  w.frames();
}

struct Unlocked {
  std::optional<int> stored;  // "LevelsUnlocked" before the menu opens; missing when empty
  int usable;                 // grid buttons that take clicks afterwards
};

class GridAfterStart : public ::testing::TestWithParam<Unlocked> {};

TEST_P(GridAfterStart, MakesTheUnlockedLevelsUsable) {
  MenuWorld w;
  if (GetParam().stored) w.engine().prefs().setInt("LevelsUnlocked", *GetParam().stored);
  openMenu(w);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(w.interactable(MenuWorld::levelButton(n)), n <= GetParam().usable) << "level " << n;
  EXPECT_EQ(w.menu().LevelsUnlocked, GetParam().stored.value_or(1));
}

INSTANTIATE_TEST_SUITE_P(Menu, GridAfterStart,
                         ::testing::Values(Unlocked{std::nullopt, 1}, Unlocked{4, 4}, Unlocked{10, 10}, Unlocked{25, 10},
                                           Unlocked{0, 0}, Unlocked{-3, 0}));

TEST(RewardComplete, UnlocksOneMoreLevelAndSaysSo) {
  MenuWorld w;
  w.engine().prefs().setInt("LevelsUnlocked", 4);
  openMenu(w);
  w.menu().RewardComplete();
  EXPECT_EQ(w.engine().prefs().getInt("LevelsUnlocked"), 5);
  EXPECT_EQ(w.menu().LevelsUnlocked, 5);
  EXPECT_TRUE(w.interactable(MenuWorld::levelButton(5)));
  EXPECT_FALSE(w.interactable(MenuWorld::levelButton(6)));
  EXPECT_EQ(w.logged("RewardComplete4").size(), 1u);
  EXPECT_EQ(w.logged("afterRewardComplete5").size(), 1u);
  EXPECT_EQ(w.logged("5").size(), 1u);
  EXPECT_EQ(w.eventNames().back(), "ShowReward:RewardGive :RewardComplete");
}

TEST(RewardComplete, WithEveryLevelUnlockedDoesNothing) {
  MenuWorld w;
  w.engine().prefs().setInt("LevelsUnlocked", 10);
  openMenu(w);
  const auto events = w.events.size();
  w.menu().RewardComplete();
  EXPECT_EQ(w.engine().prefs().getInt("LevelsUnlocked"), 10);
  EXPECT_EQ(w.events.size(), events);
  EXPECT_TRUE(w.logged("RewardComplete10").empty());
}

TEST(LoadLevel, SevenLoadsSceneSevenTwoSecondsLaterAndReportsTheStart) {
  MenuWorld w;
  openMenu(w);
  w.at(MenuWorld::mainPanel).setActive(false);
  w.at(MenuWorld::grid).setActive(true);
  const double t0 = w.now();
  w.menu().LoadLevel(7);
  const std::uint64_t called = w.frame();
  EXPECT_EQ(play::LevelContainer::statics(w.engine()).instance->currentLevel, 7);
  EXPECT_EQ(MMController::statics(w.engine()).currentLevel, 7);
  EXPECT_TRUE(w.active(MenuWorld::overlay)) << "the loading overlay shows at once";
  EXPECT_FALSE(w.active(MenuWorld::grid));
  EXPECT_FALSE(w.active(MenuWorld::mainPanel));

  // The level's file is read off the main thread; the progress image follows it.
  const platform::SceneLoadOperation* pending = w.menu().pendingLoad();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->sceneName(), "7");
  pending->waitUntilReady();
  w.frames();
  EXPECT_EQ(w.logged("Loading 2"), std::vector<std::uint64_t>{called + 1});
  EXPECT_FLOAT_EQ(w.at("Canvas/Mainmenu/Loading/ProgressBack/Progress").getComponent<platform::Image>()->fillAmount, 0.9f);

  w.runUntil(t0 + 2.0 - frameLength);
  EXPECT_EQ(w.engine().scenes().activeName(), "NewMainMenu");
  EXPECT_TRUE(w.eventNames().empty() || w.eventNames().back() != "LevelProgression:Started=Level7");
  w.frames();
  EXPECT_EQ(w.engine().scenes().activeName(), "7");
  ASSERT_FALSE(w.scenes.empty());
  EXPECT_EQ(w.scenes.back().frame, w.frame());
  const auto names = w.eventNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "LevelProgression:Started=Level7"), names.end());
  EXPECT_EQ(play::LevelContainer::statics(w.engine()).instance->currentLevel, 7) << "the holder outlives the load";
}

TEST(StartStuntLevel, LoadsTheChosenSceneTwoSecondsLaterWithoutALevelNumber) {
  MenuWorld w;
  openMenu(w);
  w.menu().SelectLevelType("StuntCanyon");
  w.frames(70);
  const double t0 = w.now();
  const auto eventsBefore = w.events.size();
  w.menu().StartStuntLevel();
  w.runUntil(t0 + 1.0);
  EXPECT_TRUE(w.active(MenuWorld::overlay)) << "the overlay shows after the first second";
  w.runUntil(t0 + 2.0 - frameLength);
  EXPECT_EQ(w.engine().scenes().activeName(), "NewMainMenu");
  w.frames();
  EXPECT_EQ(w.engine().scenes().activeName(), "StuntCanyon");
  EXPECT_EQ(play::LevelContainer::statics(w.engine()).instance->currentLevel, 0);
  for (std::size_t i = eventsBefore; i < w.events.size(); ++i) EXPECT_NE(w.events[i].name, "LevelProgression");
}

TEST(StartStuntLevel, WithoutAChosenSceneStaysOnTheMenuAndSaysWhy) {
  MenuWorld w;
  openMenu(w);
  w.menu().StartStuntLevel();
  w.frames(3 * MenuWorld::fps);
  EXPECT_EQ(w.engine().scenes().activeName(), "NewMainMenu");
  EXPECT_EQ(w.logged("Scene \"\" is not in the build catalogue; the load is refused").size(), 1u);
}

}  // namespace
}  // namespace frontend::tests
