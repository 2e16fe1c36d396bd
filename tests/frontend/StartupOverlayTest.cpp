// The start-up overlay of the menu scene: the splash at launch, the short splash on a later load and
// the direct path when a level returns to the menu.
#include "frontend/MMController.h"
#include "frontend/MenuWorld.h"
#include "platform/ui/Image.h"

namespace frontend::tests {
namespace {

// The scene starts its components in the first frame, whose game time is one frame in.
constexpr double sceneStart = 1.0 / MenuWorld::fps;

TEST(StartupOverlay, LaunchShowsTheSplashForFiveSecondsThenPreparesTheMenuOnce) {
  MenuWorld w;
  w.launch();
  w.frames();
  EXPECT_TRUE(w.active(MenuWorld::startup));
  EXPECT_TRUE(w.active("Canvas/StartupOverlay/Disclaimer/Text"));
  EXPECT_FALSE(w.active(MenuWorld::mainPanel));

  w.runUntil(sceneStart + 5.0 - 1.0 / MenuWorld::fps);
  EXPECT_FALSE(w.active(MenuWorld::mainPanel)) << "still the splash just before second 5";
  EXPECT_FALSE(w.interactable(MenuWorld::levelButton(1)));
  EXPECT_EQ(w.menu().LevelsUnlocked, 0);

  w.frames();  // second 5 of the scene
  EXPECT_NEAR(w.now(), sceneStart + 5.0, 1e-6);
  EXPECT_TRUE(w.active(MenuWorld::mainPanel));
  EXPECT_TRUE(w.active("Canvas/Mainmenu"));
  EXPECT_FALSE(w.active(MenuWorld::startup));
  EXPECT_TRUE(w.interactable(MenuWorld::levelButton(1)));
  EXPECT_FALSE(w.interactable(MenuWorld::levelButton(2)));
  EXPECT_EQ(w.menu().LevelsUnlocked, 1);
  EXPECT_EQ(w.logged("Main MEnu"), std::vector<std::uint64_t>{w.frame()});
  EXPECT_TRUE(MMController::statics(w.engine()).isSecondLoad);

  // Start_MainMenu would copy the new count; it does not run again.
  w.engine().prefs().setInt("LevelsUnlocked", 4);
  w.runUntil(9.0);
  EXPECT_EQ(w.menu().LevelsUnlocked, 1);
  // Each item's animation was triggered after its own delay and has played to its end.
  for (const char* button : {"PlayButton", "MissionsButton", "ExitButton"})
    EXPECT_EQ(w.panel(std::string(MenuWorld::mainPanel) + "/" + button + "/Glow").openness(), 1.0f) << button;
  EXPECT_EQ(w.logged("Main MEnu").size(), 1u);
}

TEST(StartupOverlay, TheFadeIsTriggeredAtSecondsZeroThreeAndFive) {
  MenuWorld w;
  w.launch();
  std::vector<std::pair<double, bool>> changes;  // (time, opening)
  bool wasOpen = w.panel(MenuWorld::fade).isOpen();
  EXPECT_TRUE(wasOpen) << "the fade panel starts covering the screen";
  for (int i = 0; i < 8 * MenuWorld::fps; ++i) {
    w.frames();
    const bool open = w.panel(MenuWorld::fade).isOpen();
    if (open != wasOpen) changes.push_back({w.now(), open});
    wasOpen = open;
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0].first, sceneStart, 1e-6);
  EXPECT_FALSE(changes[0].second);
  EXPECT_NEAR(changes[1].first, sceneStart + 3.0, 1e-6);
  EXPECT_TRUE(changes[1].second);
  EXPECT_NEAR(changes[2].first, sceneStart + 5.0, 1e-6);
  EXPECT_FALSE(changes[2].second);
  EXPECT_FALSE(w.active(MenuWorld::fade)) << "the closing fade hides its panel at the end";
}

TEST(StartupOverlay, ALaterLoadWithoutTheDirectFlagPlaysTheShortSplash) {
  MenuWorld w;
  w.launch();
  w.runUntil(6.0);
  ASSERT_TRUE(w.engine().scenes().load("NewMainMenu"));
  w.frames(2);  // the load takes effect at the end of the first; the overlay starts in the second
  w.frames();
  const double textHidden = w.now();
  EXPECT_FALSE(w.active("Canvas/StartupOverlay/Disclaimer/Text")) << "the disclaimer's text goes at once";
  EXPECT_TRUE(w.active("Canvas/StartupOverlay/Disclaimer"));
  EXPECT_FALSE(w.active(MenuWorld::mainPanel));

  w.runUntil(textHidden + 1.0 - 1.0 / MenuWorld::fps);
  EXPECT_FALSE(w.active(MenuWorld::mainPanel));
  w.frames();
  EXPECT_TRUE(w.active(MenuWorld::mainPanel)) << "revealed one second after the frame that hid the text";
  EXPECT_FALSE(w.active(MenuWorld::startup));
  EXPECT_EQ(w.logged("Main MEnu").size(), 2u);
}

TEST(StartupOverlay, AReturnFromALevelShowsTheMenuInTheFirstFrame) {
  MenuWorld w;
  w.engine().prefs().setInt("LevelsUnlocked", 3);
  MMController::statics(w.engine()).DirectLS = true;
  w.launch();
  w.frames();
  EXPECT_TRUE(w.active(MenuWorld::mainPanel));
  EXPECT_FALSE(w.active("Canvas/StartupOverlay/Disclaimer"));
  EXPECT_TRUE(w.active(MenuWorld::startup)) << "the overlay object stays, its image off";
  EXPECT_FALSE(w.at(MenuWorld::startup).getComponent<platform::Image>()->enabled());
  EXPECT_FALSE(MMController::statics(w.engine()).DirectLS);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(w.interactable(MenuWorld::levelButton(n)), n <= 3) << "level " << n;
  EXPECT_FALSE(w.panel(MenuWorld::fade).isOpen()) << "one trigger uncovers the menu";
  EXPECT_TRUE(w.active(std::string(MenuWorld::mainPanel) + "/PlayButton"));
  EXPECT_TRUE(w.logged("Main MEnu").empty());
}

}  // namespace
}  // namespace frontend::tests
