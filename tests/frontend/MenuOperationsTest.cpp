// The menu controller's small operations: graphics choice, coin label, store pages, sounds.
#include "frontend/MMController.h"
#include "frontend/MenuWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

namespace frontend::tests {
namespace {

// Each test runs single menu operations on the real menu scene and reads the effect back from the
// preferences, the widgets, the renderer, the opened URLs or the events. openMenu sets DirectLS
// before the launch because the scene acts on it when it starts, in the first frame; set later,
// the start-up splash would play and the menu would not be ready. The flag belongs to the engine,
// and each test builds its own MenuWorld, so nothing carries over between tests.
void openMenu(MenuWorld& w) {
  MMController::statics(w.engine()).DirectLS = true;
  w.launch();
  w.frames();
}

// Counts the one-shot sounds of the Mainmenu source since the scene was loaded, so two presses in
// one test read as 2.
int pressSounds(MenuWorld& w) { return w.at("Canvas/Mainmenu").getComponent<platform::AudioSource>()->oneShotCount(); }

TEST(MenuOperations, LowThenHighLeavesHighStoredAndOnlyLowUsable) {
  MenuWorld w;
  openMenu(w);
  w.menu().LowQ();
  // The fallback -1 differs from both stored choices, so a key that was not written cannot pass
  // for Low (0).
  EXPECT_EQ(w.engine().prefs().getInt("Graphics", -1), 0);
  EXPECT_FALSE(w.interactable("Canvas/Mainmenu/SettingsPanel/Low"));
  EXPECT_TRUE(w.interactable("Canvas/Mainmenu/SettingsPanel/High"));
  w.menu().HighQ();
  EXPECT_EQ(w.engine().prefs().getInt("Graphics", -1), 1);
  EXPECT_TRUE(w.interactable("Canvas/Mainmenu/SettingsPanel/Low"));
  EXPECT_FALSE(w.interactable("Canvas/Mainmenu/SettingsPanel/High"));
}

TEST(MenuOperations, PreparingTheMenuHandsTheStoredGraphicsChoiceToTheRenderer) {
  using platform::GraphicsQuality;
  struct Case {
    int stored;  // -99: nothing stored
    GraphicsQuality before, after;
  };
  // In each row the renderer starts on the opposite of the expected quality, so a menu that never
  // touches it fails. Only a stored 0 gives Low; 2, -1 and a missing value all give High.
  const Case cases[] = {{-99, GraphicsQuality::Low, GraphicsQuality::High}, {0, GraphicsQuality::High, GraphicsQuality::Low},
                        {1, GraphicsQuality::Low, GraphicsQuality::High},   {2, GraphicsQuality::Low, GraphicsQuality::High},
                        {-1, GraphicsQuality::Low, GraphicsQuality::High}};
  for (const Case& c : cases) {
    MenuWorld w;
    // Must come before openMenu, because the menu reads the stored value while it is prepared.
    if (c.stored != -99) w.engine().prefs().setInt("Graphics", c.stored);
    w.engine().service<platform::Renderer>().setGraphics(c.before);
    openMenu(w);
    EXPECT_EQ(w.engine().service<platform::Renderer>().graphics(), c.after) << "stored " << c.stored;
    EXPECT_EQ(w.menu().graphicsQuality, c.stored == -99 ? 1 : c.stored) << "the stored value is kept as it is";
  }
  // The menu prepared again (coming back from a level) reads the choice made in between.
  MenuWorld w;
  openMenu(w);
  w.menu().LowQ();
  w.menu().Start_MainMenu();
  EXPECT_EQ(w.engine().service<platform::Renderer>().graphics(), GraphicsQuality::Low);
}

TEST(MenuOperations, TheCoinLabelShowsPlainDigits) {
  MenuWorld w;
  w.engine().prefs().setInt("GetCoins", 1500);
  openMenu(w);
  // A reference to the component's live text, so the later check sees what UpdateCoins wrote
  // without looking the label up again.
  auto& label = w.at("Canvas/Mainmenu/MMPanel/Coins").getComponent<platform::Text>()->text;
  EXPECT_EQ(label, "1500") << "filled when the scene starts";
  w.engine().prefs().setInt("GetCoins", -20);
  w.menu().UpdateCoins();
  EXPECT_EQ(label, "-20");
}

TEST(MenuOperations, AFreshInstallShowsNoCoins) {
  MenuWorld w;
  openMenu(w);
  EXPECT_EQ(w.at("Canvas/Mainmenu/MMPanel/Coins").getComponent<platform::Text>()->text, "0");
  EXPECT_EQ(w.eventNames().front(), "Mainmenu Started");
}

TEST(MenuOperations, RateClearsTheFlagAndOpensTheGamesStorePageEachTime) {
  MenuWorld w;
  openMenu(w);
  w.engine().prefs().setInt("isShowRateUs", 1);
  w.menu().Rate();
  w.menu().Rate();
  // The flag was 1 before the first call. The second call finds it at 0 already and still opens
  // the page.
  EXPECT_EQ(w.engine().prefs().getInt("isShowRateUs", -1), 0);
  const std::string page = "https://play.google.com/store/apps/details?id=com.quillmarsh.torvane";
  EXPECT_EQ(w.urls, (std::vector<std::string>{page, page}));
  EXPECT_EQ(pressSounds(w), 2);
}

TEST(MenuOperations, MoreOpensTheMakersPageAndSendsItsEvent) {
  MenuWorld w;
  openMenu(w);
  w.menu().More();
  EXPECT_EQ(w.urls, std::vector<std::string>{"https://play.google.com/store/apps/dev?id=Quillmarsh"});
  EXPECT_EQ(w.eventNames().back(), "MoreCliked");
  EXPECT_EQ(pressSounds(w), 1);
}

TEST(MenuOperations, BrackenfallOnlyPlaysThePressSound) {
  MenuWorld w;
  openMenu(w);
  // Both snapshots are taken after the menu has opened, since opening it already sends events.
  const auto prefs = w.engine().prefs().entries();
  const auto events = w.events.size();
  w.menu().Brackenfall();
  EXPECT_EQ(pressSounds(w), 1);
  EXPECT_EQ(w.at("Canvas/Mainmenu").getComponent<platform::AudioSource>()->lastOneShot(), "click");
  EXPECT_EQ(w.engine().prefs().entries(), prefs);
  EXPECT_EQ(w.events.size(), events);
  EXPECT_TRUE(w.urls.empty());
}

TEST(MenuOperations, SettingsTogglesItsPanelWithoutASound) {
  MenuWorld w;
  openMenu(w);
  w.menu().Settings();
  // Thirty frames are half a second, which leaves time for a panel that does not change at once.
  w.frames(30);
  EXPECT_TRUE(w.active("Canvas/Mainmenu/SettingsPanel"));
  w.menu().Settings();
  w.frames(30);
  EXPECT_FALSE(w.active("Canvas/Mainmenu/SettingsPanel"));
  EXPECT_EQ(pressSounds(w), 0);
}

}  // namespace
}  // namespace frontend::tests
