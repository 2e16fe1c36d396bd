// Every screen of the game, checked for what a player sees (the layout check of the renderer): no
// two visible pieces overlap unless one carries the other, every text fits its box and stands on
// something, nothing is cut off by the screen's edge or lies under a banner. The menu's screens
// (consent, splash, main panel, settings, stunt missions, every card of the carousel, its popups, the
// level grid, the loading overlay, the quit popup) and, in every level scene, the briefing, the
// tutorial's hints, the HUD with every notice up at once (and a mission's end notices), the reward
// popup, pause with its banner and the quit popup over it, failure with and without a revive,
// completion, the mid-level briefing and the loading overlay. Balances and awards are six digits long, as long as a player's get.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "app/registerAll.h"
#include "platform/ads/AdSimulation.h"
#include "frontend/MMController.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Font.h"
#include "platform/render/LayoutCheck.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasOverlay.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(TORVANE_TEST_DIR) / ".." / "content";

class Screens {
public:
  Screens() {
    std::string error;
    font_ = platform::Font::load(kContent / "fonts" / "DejaVuSans.ttf", error);
    EXPECT_NE(font_, nullptr) << error;
  }

  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  void seconds(double s) { run_.frames(static_cast<int>(s * 60 + 0.5)); }

  /// Fails the test with every problem of the screen as it stands, naming the screen.
  void check(const std::string& screen) {
    if (!font_) return;
    ASSERT_FALSE(adOpen()) << screen << ": a full-screen ad hides the screen";
    const std::vector<std::string> problems = platform::checkLayout(engine(), *font_);
    for (const std::string& p : problems) ADD_FAILURE() << screen << ": " << p;
    // A screen without pieces would pass anything: each has a backdrop and something on it.
    EXPECT_GE(platform::layoutPieces(engine(), *font_).size(), 1u) << screen;
  }

  bool adOpen() {
    for (const platform::OverlayPanel& p : engine().service<platform::CanvasOverlay>().panels())
      if (p.fullScreen) return true;
    return false;
  }
  /// Closes the interstitials a screen places, as a player would, and lets the frame pass.
  void closeAds() {
    for (int i = 0; i < 4 && engine().service<platform::CanvasOverlay>().closeTopFullScreen(); ++i) frames(1);
    frames(1);
  }

  platform::Object* at(const std::string& path) {
    platform::Object* o = engine().findByNameIncludingInactive(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return o;
  }
  void show(const std::string& path, bool active = true) {
    if (platform::Object* o = at(path)) o->setActive(active);
  }
  void press(const std::string& path) {
    platform::Object* o = at(path);
    platform::Button* b = o ? o->getComponent<platform::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->click()) << path << " does not take the click";
  }

  /// The menu with its consent answered and the splash over.
  void toMenu() {
    ASSERT_TRUE(engine().openFirstScene("NewMainMenu"));
    frames(1);
    press("Canvas/Consent/ConsentDialog/Window/No");
    seconds(6);
  }

private:
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .build = platform::BuildSettings::load(kContent), .keepLog = false}};
  std::unique_ptr<platform::Font> font_;
};

constexpr int kLongBalance = 999999;

TEST(ScreenLayout, EveryScreenOfTheMenu) {
  Screens s;
  ASSERT_TRUE(s.engine().openFirstScene("NewMainMenu"));
  s.frames(1);
  s.check("the consent dialog");
  s.press("Canvas/Consent/ConsentDialog/Window/No");
  s.seconds(1);
  s.check("the splash");
  s.seconds(5);
  s.engine().prefs().setInt("GetCoins", kLongBalance);
  s.engine().findByType<frontend::MMController>()->UpdateCoins();
  s.check("the main panel");

  s.press("Canvas/Mainmenu/MMPanel/SettingsButton");
  s.seconds(1);
  s.check("the settings");
  s.press("Canvas/Mainmenu/SettingsPanel/Close");
  s.seconds(1);

  s.press("Canvas/Mainmenu/MMPanel/MissionsButton");
  s.frames(2);
  s.check("the stunt missions");
  s.press("Canvas/Mainmenu/LevelTypePanel/Back");
  s.seconds(1.5);

  s.press("Canvas/Mainmenu/MMPanel/PlayButton");
  s.seconds(2.5);
  s.closeAds();
  s.check("the menu's loading overlay");
  s.seconds(3);
  const std::string carousel = "Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/";
  for (int card = 0; card < 5; ++card) {
    s.check("the carousel on vehicle " + std::to_string(card));
    if (card < 4) {
      s.press(carousel + "NextButton");
      s.seconds(0.7);
    }
  }
  s.press(carousel + "BuyButton");
  s.frames(1);
  s.check("the carousel just after a purchase");
  s.seconds(1.5);
  s.engine().prefs().setInt("GetCoins", 0);
  s.press(carousel + "PreviousButton");
  s.seconds(0.7);
  s.press(carousel + "BuyButton");
  s.frames(1);
  s.check("the carousel's not-enough-coins popup");
  s.press(carousel + "NotEnoughCoins/OK");
  s.frames(1);

  s.engine().input().pressKey("escape");
  s.seconds(0.5);
  s.check("the quit popup over the carousel");
  s.press("exit/ExitPanel/No");
  s.seconds(0.5);

  s.press(carousel + "NextButton");
  s.seconds(0.7);
  s.press(carousel + "StartButton");
  s.seconds(2.5);
  s.closeAds();
  s.check("the level grid");
  // Its longest notice: no rewarded video ready on either network.
  s.engine().service<platform::AdSimulation>().setFill("Admob", "rewarded", false);
  s.engine().service<platform::AdSimulation>().setFill("Kestrel", "rewarded", false);
  s.press("Canvas/Mainmenu/TransportMissionPanel/WatchVideo");
  s.frames(1);
  s.check("the level grid saying that no video is ready");
  s.press("Canvas/Mainmenu/TransportMissionPanel/Level1");
  s.frames(2);
  s.closeAds();
  s.check("the loading overlay of a level start");
}

class LevelScreens : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelScreens, EveryScreenOfTheLevel) {
  Screens s;
  ASSERT_NO_FATAL_FAILURE(s.toMenu());
  s.engine().prefs().setInt("GetCoins", kLongBalance - 100000);
  ASSERT_TRUE(s.engine().scenes().load(GetParam()));
  s.frames(2);
  ASSERT_EQ(s.engine().scenes().activeName(), GetParam());
  auto& ui = *s.engine().findByType<play::UIController>();
  auto& gm = *s.engine().findByType<play::GameManagerScript>();
  s.check("the briefing");

  // The first level start of the process shows the control tutorial's three hints.
  s.press("Canvas/briefPanel/OK");
  s.seconds(0.6);
  s.check("the tutorial's first hint");
  s.seconds(3);
  s.check("the tutorial's second hint");
  s.seconds(3);
  s.check("the tutorial's third hint");
  s.seconds(3.5);

  // The HUD with every notice it has up at once.
  ui.GiveCoins(100000);
  for (int i = 0; i < 123; ++i) ui.UpdateDriftPoints();
  s.show("Canvas/InGameUI/CheckPointUi");
  s.show("Canvas/InGameUI/extraTime");
  s.show("Canvas/InGameUI/stunt");
  s.show("Canvas/VideoNotAvalible");
  s.frames(1);
  s.check("the HUD with every notice");
  s.show("Canvas/VideoNotAvalible", false);

  // A mission's end notices, each over the plain HUD.
  for (const char* notice : {"Totalled", "Killed"}) {
    const std::string path = std::string("Canvas/InGameUI/") + notice;
    if (!s.engine().findByNameIncludingInactive(path)) continue;
    for (const char* other : {"CheckPointUi", "extraTime", "stunt"}) s.show(std::string("Canvas/InGameUI/") + other, false);
    s.show(path);
    s.frames(1);
    s.check(std::string("the HUD's ") + notice + " notice");
    s.show(path, false);
  }

  ui.WatchVideo("showpopup");
  s.frames(1);
  s.check("the reward popup");
  ui.WatchVideo("hidePopup");

  s.press("Canvas/InGameUI/PauseButton");
  s.frames(2);
  s.closeAds();
  s.check("the pause panel and its banner");
  s.engine().input().pressKey("escape");
  s.seconds(0.5);
  s.check("the quit popup over the pause panel");
  s.engine().input().pressKey("escape");
  s.seconds(0.5);
  s.press("Canvas/PausePanel/Resume");
  s.frames(1);

  play::GameManagerScript::statics(s.engine()).checkpointname = "Checkpoint1";
  gm.FailLevel("Not enough flips");
  s.seconds(2.5);
  s.closeAds();
  s.check("the failure panel with a revive");
  play::GameManagerScript::statics(s.engine()).checkpointname.clear();
  ui.LevelFailed();
  s.frames(2);
  s.closeAds();
  s.check("the failure panel without a revive");

  s.show("Canvas/LevelFailedP", false);
  ui.LevelComlete();
  s.frames(2);
  s.closeAds();
  s.check("the completion panel");

  // The panels' banner goes with them (the ways out hide it).
  ads::AdsManager::statics(s.engine()).Instance->HideBigBanner();
  s.show("Canvas/LevelCompleteP", false);
  s.show("Canvas/MideBriefPanel");
  s.frames(1);
  s.check("the mid-level briefing");
  s.show("Canvas/MideBriefPanel", false);
  s.show("Canvas/loading");
  s.frames(1);
  s.check("the level's loading overlay");
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelScreens,
                         ::testing::Values("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "StuntArena", "StuntCanyon"));

}  // namespace
