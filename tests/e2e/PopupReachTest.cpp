// Every popup of the game answered from the keyboard, through SDL's event queue as the window feeds
// it: Tab goes round exactly the popup's own buttons (never one under it), Enter presses the one in
// focus, and the back key declines the quit popup; while a full-screen ad shows, the back key closes
// the ad and opens nothing behind it.
#include <set>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "frontend/exit.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/input/InputRouter.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasOverlay.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"

namespace {

using Names = std::set<std::string>;

// Runs the game inside the test and talks to it only through SDL's queue for keys: `tap` queues a
// key, the router's `pump` delivers it, and `run_` advances the game. The helpers build on that
// order, so a test reads as a player's steps: `choose` a button, let some `seconds` pass, compare
// `reached` with the expected names. GoogleTest makes a new fixture for each test, so no game
// state passes between the tests through `run_`.
class PopupReachTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void SetUp() override {
    // SDL's event queue belongs to the process, not to the fixture: an event left over from an
    // earlier test would otherwise be pumped into this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    router().setWindowSize(960, 640);
  }

  platform::Engine& engine() { return run_.engine(); }
  platform::InputRouter& router() { return engine().service<platform::InputRouter>(); }
  // Pumps before each frame, so a key queued by `tap` reaches the router before the game's next
  // step and that step can already act on it.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      router().pump();
      run_.frames(1);
    }
  }
  // Counts 60 frames to the second; adding 0.5 before the cast rounds to the nearest frame, so 2.2
  // gives 132 even if the product falls a hair short.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  // Only queues the press and its release; nothing reacts until the next `pump`. Both go in
  // together, so no key stays held into later frames.
  static void tap(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  // Only the direct parent is added, which is enough to tell "Window/No" from "ExitPanel/No". No
  // focus gives "(none)", so a lost focus shows up in `reached` as an unexpected name.
  static std::string nameOf(const platform::Button* b) {
    if (!b) return "(none)";
    const platform::Object& o = b->object();
    return (o.parent() ? o.parent()->name() + "/" : std::string()) + o.name();
  }
  /// The buttons Tab visits, going round twice as many times as there are buttons on screen.
  Names reached() {
    Names out;
    // Pumps without running a frame, so the game does not step while the focus goes round. The set
    // folds repeated visits together: with four buttons, 40 Tabs make ten rounds and still give
    // four names. Comparing whole sets catches a missing button as well as an extra one.
    for (int i = 0; i < 40; ++i) {
      tap(SDLK_TAB);
      router().pump();
      out.insert(nameOf(router().focused()));
    }
    return out;
  }
  /// Tabs to the button named `name` (parent/name) and presses Enter on it.
  void choose(const std::string& name) {
    // The focus is checked before each Tab, so a button that already has it gets Enter at once.
    for (int i = 0; i < 40 && nameOf(router().focused()) != name; ++i) {
      tap(SDLK_TAB);
      router().pump();
    }
    // A fatal assertion leaves only this helper, so callers wrap `choose` in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(nameOf(router().focused()), name);
    tap(SDLK_RETURN);
    frames();
  }
  bool adOpen() {
    for (const platform::OverlayPanel& p : engine().service<platform::CanvasOverlay>().panels())
      if (p.fullScreen) return true;
    return false;
  }
  void closeAds() {
    // Escape is sent only while an ad is open, since with none showing the same key can open the
    // quit popup. Four tries bound the loop if an ad will not close.
    for (int i = 0; i < 4 && adOpen(); ++i) {
      tap(SDLK_ESCAPE);
      frames();
    }
    ASSERT_FALSE(adOpen());
  }
  // Needs a loaded scene that holds a `frontend::exit`, as the result of the search is
  // dereferenced directly.
  bool quitPopupOpen() { return engine().findByType<frontend::exit>()->exitcall; }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(),
                                    .build = platform::BuildSettings::load(TORVANE_TEST_DIR "/../content"),
                                    .keepLog = false}};
};

TEST_F(PopupReachTest, TheMenusPopupsTakeTheFocusAndAnswerTheKeys) {
  ASSERT_TRUE(engine().openFirstScene("NewMainMenu"));
  frames();
  EXPECT_EQ(reached(), (Names{"Window/Yes", "Window/No", "Window/Decline", "Window/PrivacyPolicy"})) << "the consent dialog";
  ASSERT_NO_FATAL_FAILURE(choose("Window/No"));
  seconds(6);

  tap(SDLK_ESCAPE);
  seconds(0.5);
  ASSERT_TRUE(quitPopupOpen());
  EXPECT_EQ(reached(), (Names{"ExitPanel/No", "ExitPanel/Yes"})) << "the quit popup over the main panel";
  ASSERT_NO_FATAL_FAILURE(choose("ExitPanel/No"));
  EXPECT_FALSE(quitPopupOpen()) << "Enter on Keep playing closes it";
  seconds(0.5);
  // Opens the popup a second time to try the other way of declining it, the back key instead of
  // its No button.
  tap(SDLK_ESCAPE);
  seconds(0.5);
  ASSERT_TRUE(quitPopupOpen());
  tap(SDLK_ESCAPE);
  seconds(0.5);
  EXPECT_FALSE(quitPopupOpen()) << "the back key declines it";
  EXPECT_FALSE(engine().quitRequested());

  ASSERT_NO_FATAL_FAILURE(choose("MMPanel/SettingsButton"));
  seconds(0.5);
  EXPECT_EQ(reached(), (Names{"SettingsPanel/Low", "SettingsPanel/Ghost", "SettingsPanel/Close"}))
      << "the settings (High is the setting already)";
  ASSERT_NO_FATAL_FAILURE(choose("SettingsPanel/Low"));
  // The choice swaps the two quality buttons: Low drops out of the Tab round and High comes in.
  EXPECT_EQ(reached(), (Names{"SettingsPanel/High", "SettingsPanel/Ghost", "SettingsPanel/Close"}));
  ASSERT_NO_FATAL_FAILURE(choose("SettingsPanel/Close"));
  seconds(0.5);

  ASSERT_NO_FATAL_FAILURE(choose("MMPanel/PlayButton"));
  seconds(2.5);
  closeAds();
  seconds(3);
  ASSERT_NO_FATAL_FAILURE(choose("VehicleCarousel/NextButton"));
  seconds(0.7);
  ASSERT_NO_FATAL_FAILURE(choose("VehicleCarousel/BuyButton"));
  EXPECT_EQ(reached(), (Names{"NotEnoughCoins/OK"})) << "the not-enough-coins popup";
  ASSERT_NO_FATAL_FAILURE(choose("NotEnoughCoins/OK"));
  EXPECT_EQ(reached(), (Names{"CarSelectPanel/Back", "VehicleCarousel/BuyButton", "VehicleCarousel/PreviousButton",
                              "VehicleCarousel/NextButton"}))
      << "the carousel's own buttons once it is closed";

  // The level grid's video button answers Enter like the level buttons beside it.
  ASSERT_NO_FATAL_FAILURE(choose("VehicleCarousel/PreviousButton"));
  // Back on the first vehicle, the carousel offers StartButton where the other one had BuyButton.
  seconds(0.7);
  ASSERT_NO_FATAL_FAILURE(choose("VehicleCarousel/StartButton"));
  seconds(2.5);
  closeAds();
  ASSERT_NO_FATAL_FAILURE(choose("TransportMissionPanel/WatchVideo"));
  frames(2);
  EXPECT_TRUE(adOpen()) << "Enter on the video button plays a video";
}

TEST_F(PopupReachTest, TheLevelsPanelsTakeTheFocusAndTheBackKeyNeverOpensAPopupBehindAnAd) {
  ASSERT_TRUE(engine().openFirstScene("NewMainMenu"));
  frames();
  ASSERT_NO_FATAL_FAILURE(choose("Window/No"));
  frames(2);
  ASSERT_TRUE(engine().scenes().load("1"));
  frames(2);
  EXPECT_EQ(reached(), (Names{"briefPanel/OK"})) << "the briefing's one way to start";
  ASSERT_NO_FATAL_FAILURE(choose("briefPanel/OK"));
  seconds(10);  // the first start's tutorial

  // The pause panel's interstitial comes up the next frame: the back key closes it, and only it.
  ASSERT_NO_FATAL_FAILURE(choose("InGameUI/PauseButton"));
  frames(2);
  ASSERT_TRUE(adOpen());
  tap(SDLK_ESCAPE);
  // Three frames rather than one, so that a popup opened late by the same key press would still be
  // seen.
  frames(3);
  EXPECT_FALSE(adOpen());
  EXPECT_FALSE(quitPopupOpen()) << "no quit popup opened behind the ad";
  EXPECT_EQ(reached(), (Names{"PausePanel/Resume", "PausePanel/Restart", "PausePanel/Menu"})) << "the pause panel";

  // The same key with no ad in front now does open the quit popup, which shows that the check
  // above did not pass merely because the key was dead here.
  tap(SDLK_ESCAPE);
  seconds(0.5);
  ASSERT_TRUE(quitPopupOpen());
  EXPECT_EQ(reached(), (Names{"ExitPanel/No", "ExitPanel/Yes"})) << "the quit popup over the pause panel";
  tap(SDLK_ESCAPE);
  seconds(0.5);
  EXPECT_FALSE(quitPopupOpen());
  ASSERT_NO_FATAL_FAILURE(choose("PausePanel/Resume"));

  auto& ui = *engine().findByType<play::UIController>();
  ui.WatchVideo("showpopup");
  frames();
  EXPECT_EQ(reached(), (Names{"RewardVideoPOpup/Watch", "RewardVideoPOpup/Close"})) << "the reward popup";
  ASSERT_NO_FATAL_FAILURE(choose("RewardVideoPOpup/Close"));

  play::GameManagerScript::statics(engine()).checkpointname = "Checkpoint1";
  engine().findByType<play::GameManagerScript>()->FailLevel("Time's up");
  seconds(2.2);
  closeAds();
  EXPECT_EQ(reached(), (Names{"LevelFailedP/Revive", "LevelFailedP/Restart", "LevelFailedP/Menu"})) << "the failure panel";

  // The level goes from failed to complete without a restart, so the failure panel is hidden by
  // hand to keep its buttons out of the completion panel's Tab round.
  engine().findByNameIncludingInactive("Canvas/LevelFailedP")->setActive(false);
  ui.LevelComlete();
  frames(2);
  closeAds();
  EXPECT_EQ(reached(), (Names{"LevelCompleteP/Next", "LevelCompleteP/Restart", "LevelCompleteP/Menu"})) << "the completion panel";
  ASSERT_NO_FATAL_FAILURE(choose("LevelCompleteP/Menu"));
  seconds(3);
  EXPECT_EQ(engine().scenes().activeName(), "NewMainMenu");
}

}  // namespace
