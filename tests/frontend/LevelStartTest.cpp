// Level selection and level start from the real menu scene: which grid buttons take clicks, the
// rewarded unlock, and the roads into a level and a stunt scene.
#include "frontend/MMController.h"
#include "frontend/MenuWorld.h"
#include "platform/scene/SceneLoadOperation.h"
#include "platform/ui/Image.h"
#include "play/LevelContainer.h"

namespace frontend::tests {
namespace {

// Drives the menu's controller through MenuWorld, by direct calls or button clicks, then steps
// frames and looks at the active scene, the panels, the log and the reported events. Stored prefs
// are written before openMenu, because the menu takes over the unlocked count as it opens. Timed
// checks note w.now() just before the call and run to one frameLength short of the deadline, where
// nothing may have changed yet; the next single frame must then bring the change.
constexpr double frameLength = 1.0 / MenuWorld::fps;

void openMenu(MenuWorld& w) {
  // Set before launch, so the menu scene finds the flag already true when it starts.
  MMController::statics(w.engine()).DirectLS = true;
  w.launch();
  w.frames();
}

struct Unlocked {
  std::optional<int> stored;  // "LevelsUnlocked" before the menu opens; missing when empty
  int usable;                 // grid buttons that take clicks afterwards
};

class GridAfterStart : public ::testing::TestWithParam<Unlocked> {};

// The usable buttons are capped by the ten on the grid, but the menu keeps the stored number as it
// is: 25 makes ten buttons usable while LevelsUnlocked stays 25, and -3 makes none usable and
// stays -3. Only a missing value is replaced, by 1.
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

// From 4 the reward stores 5, which opens button 5 and leaves 6 shut. The log carries the count
// before the change (RewardComplete4) and after it (afterRewardComplete5).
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
  // Counted after the menu has opened, so that events sent during the opening do not hide one sent
  // by RewardComplete.
  const auto events = w.events.size();
  w.menu().RewardComplete();
  EXPECT_EQ(w.engine().prefs().getInt("LevelsUnlocked"), 10);
  EXPECT_EQ(w.events.size(), events);
  EXPECT_TRUE(w.logged("RewardComplete10").empty());
}

TEST(LoadLevel, SevenLoadsSceneSevenTwoSecondsLaterAndReportsTheStart) {
  MenuWorld w;
  openMenu(w);
  // Sets the panels as they stand when a player picks a level, so that the grid is really visible
  // before LoadLevel has to hide it.
  w.at(MenuWorld::mainPanel).setActive(false);
  w.at(MenuWorld::grid).setActive(true);
  const double t0 = w.now();
  w.menu().LoadLevel(7);
  // No frame has run since the call, so called + 1 below is the first frame after it.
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
  // Blocks until the file has been read, so the next frame finds the load ready however slow the
  // disk is.
  pending->waitUntilReady();
  w.frames();
  // The whole list is compared, so the line must appear exactly once, in the frame right after the
  // call.
  EXPECT_EQ(w.logged("Loading 2"), std::vector<std::uint64_t>{called + 1});
  EXPECT_FLOAT_EQ(w.at("Canvas/Mainmenu/Loading/ProgressBack/Progress").getComponent<platform::Image>()->fillAmount, 1.0f)
      << "the bar is full once the file is read";

  w.runUntil(t0 + 2.0 - frameLength);
  EXPECT_EQ(w.engine().scenes().activeName(), "NewMainMenu");
  // The empty check comes first because back() on an empty vector is undefined.
  EXPECT_TRUE(w.eventNames().empty() || w.eventNames().back() != "LevelProgression:Started=Level7");
  w.frames();
  EXPECT_EQ(w.engine().scenes().activeName(), "7");
  ASSERT_FALSE(w.scenes.empty());
  EXPECT_EQ(w.scenes.back().frame, w.frame());
  const auto names = w.eventNames();
  // The whole list is searched, since the start event need not be the last one reported.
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
  // The holder exists but stays at 0, so a stunt start never passes for a numbered level.
  EXPECT_EQ(play::LevelContainer::statics(w.engine()).instance->currentLevel, 0);
  for (std::size_t i = eventsBefore; i < w.events.size(); ++i) EXPECT_NE(w.events[i].name, "LevelProgression");
}

// The vehicle panel's one start button goes on to the mission chosen before it: the stunt scene
// picked on the mission-type panel, or the level grid after Play (which forgets an earlier stunt).
TEST(CarouselStart, LeadsIntoTheChosenStuntSceneOrToTheGrid) {
  // Two worlds take the two roads. The first picks a stunt and must skip the grid. The second
  // picks a stunt, goes back and presses Play, after which the same start button must open the
  // grid.
  MenuWorld w;
  openMenu(w);
  const std::string start = std::string(MenuWorld::carPanel) + "/VehicleCarousel/StartButton";
  // The search covers inactive objects too, so a second button that was merely hidden would also
  // fail the check.
  EXPECT_EQ(w.engine().findByNameIncludingInactive(std::string(MenuWorld::carPanel) + "/StartStunt"), nullptr)
      << "no second start button";
  auto pressStart = [&] { ASSERT_TRUE(w.at(start).getComponent<platform::Button>()->click()); };

  ASSERT_TRUE(w.at("Canvas/Mainmenu/MMPanel/MissionsButton").getComponent<platform::Button>()->click());
  w.frames();
  ASSERT_TRUE(w.at("Canvas/Mainmenu/LevelTypePanel/StuntCanyon").getComponent<platform::Button>()->click());
  w.runUntil(w.now() + 1.1);
  ASSERT_TRUE(w.active(start));
  pressStart();
  w.runUntil(w.now() + 1.5);
  EXPECT_FALSE(w.active(MenuWorld::grid)) << "a stunt does not go by the level grid";
  // Together with the 1.5 seconds above this makes the full two-second delay of a stunt start.
  w.runUntil(w.now() + 0.5);
  w.frames(2);  // the scene opens; its briefing then holds the time
  EXPECT_EQ(w.engine().scenes().activeName(), "StuntCanyon");

  // Statics are fetched per engine, so a fresh world carries over neither the chosen stunt nor the
  // loaded scene.
  MenuWorld road;
  openMenu(road);
  road.menu().SelectLevelType("StuntArena");  // chosen, then left for the road levels
  road.runUntil(road.now() + 1.1);
  road.menu().BackToMM();
  road.runUntil(road.now() + 1.1);
  road.menu().PlayButton();
  road.runUntil(road.now() + 5.1);
  ASSERT_TRUE(road.active(start));
  ASSERT_TRUE(road.at(start).getComponent<platform::Button>()->click());
  // Longer than the two-second stunt delay: had StuntArena still been remembered, its scene would
  // be active by now instead of the menu.
  road.runUntil(road.now() + 2.1);
  EXPECT_TRUE(road.active(MenuWorld::grid));
  EXPECT_EQ(road.engine().scenes().activeName(), "NewMainMenu");
}

TEST(StartStuntLevel, WithoutAChosenSceneStaysOnTheMenuAndSaysWhy) {
  MenuWorld w;
  openMenu(w);
  w.menu().StartStuntLevel();
  // Three seconds outlast the two-second start delay, so the refusal has happened by now. A count
  // of one also shows that the load is not tried again each frame.
  w.frames(3 * MenuWorld::fps);
  EXPECT_EQ(w.engine().scenes().activeName(), "NewMainMenu");
  EXPECT_EQ(w.logged("Scene \"\" is not in the build catalogue; the load is refused").size(), 1u);
}

}  // namespace
}  // namespace frontend::tests
