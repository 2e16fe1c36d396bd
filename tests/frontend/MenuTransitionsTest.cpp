// The menu's timed transitions on the real menu scene: what each shows and hides, when, with how
// many fades, and how the exit confirmation halts them.
#include <functional>

#include "ads/AdsManager.h"
#include "frontend/MMController.h"
#include "frontend/MenuWorld.h"
#include "frontend/exit.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "play/LevelContainer.h"
#include "props/Env.h"

namespace frontend::tests {
namespace {

// The tests step a virtual clock and look at the scene twice around each deadline: one frame
// before it, when nothing may have changed, and on it. PlayButton gets a test of its own because
// it has two deadlines; the simpler switches share one body, fed from a table. FadeWatch counts
// the fade's toggles meanwhile. The exit tests rely on waits running on scaled time, which the
// confirmation sets to 0, while its own animation keeps moving. The last test reloads the scene to
// see that the persistent objects do not pile up.
constexpr double frameLength = 1.0 / MenuWorld::fps;

/// The menu as a level returns to it: shown in the first frame.
void openMenu(MenuWorld& w) {
  MMController::statics(w.engine()).DirectLS = true;
  w.launch();
  w.frames();
  // A failed ASSERT returns from this helper only; the calling test still goes on.
  ASSERT_TRUE(w.active(MenuWorld::mainPanel));
}

/// Counts the changes of the fade panel's state while running frames.
struct FadeWatch {
  MenuWorld& w;
  bool was;
  int changes = 0;
  // The starting state is read here, so a toggle made before the watch is built is not counted and
  // the caller has to add it.
  explicit FadeWatch(MenuWorld& world) : w(world), was(world.panel(MenuWorld::fade).isOpen()) {}
  // Compares once a frame: two toggles within one frame would cancel out and count as none. Frames
  // run directly on the world are not watched one by one.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      w.frames();
      const bool open = w.panel(MenuWorld::fade).isOpen();
      if (open != was) ++changes;
      was = open;
    }
  }
  // Steps through the watch's own frames so that no toggle is missed. The small tolerance absorbs
  // rounding: sixty steps of 1/60 may sum to just under 1.0, and an extra frame would then run. It
  // does not end while the time scale is 0, because now() stands still.
  void runUntil(double t) {
    while (w.now() + 1e-6 < t) frames();
  }
};

TEST(MenuTransitions, PlayReachesTheVehiclePanelAfterFiveSecondsWithTheOverlayFromSecondOne) {
  MenuWorld w;
  openMenu(w);
  // Taken just before the call, as the waits count from this moment.
  const double t0 = w.now();
  w.menu().PlayButton();
  EXPECT_TRUE(w.panel(MenuWorld::fade).isOpen()) << "the fade covers the screen at once";
  EXPECT_EQ(w.at("Canvas/Mainmenu").getComponent<platform::AudioSource>()->oneShotCount(), 1);

  FadeWatch fade(w);
  // Stops 59 frames after t0; the single frame that follows is the one on which second 1 falls.
  fade.runUntil(t0 + 1.0 - frameLength);
  EXPECT_FALSE(w.active(MenuWorld::overlay));
  EXPECT_TRUE(w.active(MenuWorld::mainPanel));
  fade.frames();
  EXPECT_TRUE(w.active(MenuWorld::overlay)) << "second 1";
  EXPECT_FALSE(w.active(MenuWorld::mainPanel));
  const std::uint64_t shown = w.frame();
  fade.frames();
  // Comparing the whole list checks the frame and also that there was exactly one request.
  EXPECT_EQ(w.logged("Loading 1"), std::vector<std::uint64_t>{shown + 1}) << "the interstitial one frame later";

  fade.runUntil(t0 + 5.0 - frameLength);
  EXPECT_TRUE(w.active(MenuWorld::overlay));
  EXPECT_FALSE(w.active(MenuWorld::carPanel));
  fade.frames();
  EXPECT_FALSE(w.active(MenuWorld::overlay)) << "second 5";
  EXPECT_TRUE(w.active(MenuWorld::carPanel));
  // The watch was built after PlayButton had toggled the fade once, so it sees the other three. An
  // even total of four brings the fade back to where it began.
  EXPECT_EQ(fade.changes, 3) << "with the first toggle, four: the screen ends uncovered";
  EXPECT_FALSE(w.panel(MenuWorld::fade).isOpen());
}

struct Transition {
  const char* name;
  std::function<void(MMController&)> start;
  const char* from;  // the panel shown before
  const char* to;    // the panel shown after
  double seconds;
  // Counts toggles from the start call onwards, including the one made at once; 0 means the fade
  // stays untouched.
  int fades;
  bool overlay;  // the loading overlay shows during the wait
};

class MenuTransition : public ::testing::TestWithParam<Transition> {};

TEST_P(MenuTransition, SwitchesItsPanelsAtTheEndOfItsWait) {
  const Transition& c = GetParam();
  MenuWorld w;
  openMenu(w);
  // The menu opens on its main panel, but these transitions start elsewhere, so the starting panel
  // is put in place by hand before the clock is read.
  w.at(MenuWorld::mainPanel).setActive(false);
  w.at(c.from).setActive(true);
  w.frames();
  const double t0 = w.now();
  c.start(w.menu());
  FadeWatch fade(w);
  // The watch is built after the start call and cannot have seen its toggle. A row with 2 fades
  // therefore needs one more change while the frames run.
  if (c.fades) fade.changes = 1;  // the first toggle came with the start
  fade.runUntil(t0 + c.seconds - frameLength);
  EXPECT_TRUE(w.active(c.from));
  EXPECT_FALSE(w.active(c.to));
  EXPECT_EQ(w.active(MenuWorld::overlay), c.overlay);
  fade.frames();
  EXPECT_FALSE(w.active(c.from));
  EXPECT_TRUE(w.active(c.to));
  EXPECT_FALSE(w.active(MenuWorld::overlay));
  // A further second of frames would reveal a toggle that comes too late or once too often.
  fade.frames(60);
  EXPECT_EQ(fade.changes, c.fades);
}

// The name of each row becomes part of the test's name, so it must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuTransition,
    ::testing::Values(
        Transition{"BackToMM", [](MMController& m) { m.BackToMM(); }, MenuWorld::carPanel, MenuWorld::mainPanel, 1, 2, false},
        Transition{"BackFromTypes", [](MMController& m) { m.BackToMMfromLeveltypePanel(); }, MenuWorld::typePanel,
                   MenuWorld::mainPanel, 1, 2, false},
        Transition{"SelectLevelType", [](MMController& m) { m.SelectLevelType("StuntArena"); }, MenuWorld::typePanel,
                   MenuWorld::carPanel, 1, 2, false},
        Transition{"BackToVehicles", [](MMController& m) { m.BackFromLevelToCarSelection(); }, MenuWorld::grid,
                   MenuWorld::carPanel, 1, 2, false},
        Transition{"ToTheGrid", [](MMController& m) { m.TransportMissionActive(); }, MenuWorld::carPanel, MenuWorld::grid,
                   2, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuTransitions, TheGridTransitionRequestsTheInterstitialOneFrameLater) {
  MenuWorld w;
  openMenu(w);
  w.menu().TransportMissionActive();
  // No frame has run since the call, so the overlay check below shows that it appears at once, not
  // with the next frame.
  const std::uint64_t started = w.frame();
  EXPECT_TRUE(w.active(MenuWorld::overlay));
  w.frames(2);
  EXPECT_EQ(w.logged("Loading 1"), std::vector<std::uint64_t>{started + 1});
}

TEST(ExitConfirmation, TheBackKeyHaltsATransitionAndDeclinesAgainToLetItFinish) {
  MenuWorld w;
  openMenu(w);
  const double t0 = w.now();
  w.menu().PlayButton();
  // Second 2 lies between the overlay's appearance at 1 and the panel switch at 5, so the halt
  // falls in the middle of a wait.
  w.runUntil(t0 + 2.0);
  ASSERT_TRUE(w.active(MenuWorld::overlay));

  w.engine().input().pressKey("escape");
  w.frames();
  const std::uint64_t opened = w.frame();
  exit& confirmation = *w.at("exit").getComponent<exit>();
  EXPECT_TRUE(confirmation.exitcall);
  EXPECT_EQ(w.engine().time().timeScale(), 0.0);
  EXPECT_TRUE(w.active(MenuWorld::exitPanel));
  const double halted = w.now();

  // Ten seconds of frames are far more than the three left in the transition; it would have
  // finished if its wait ran on real time.
  w.frames(10 * MenuWorld::fps);
  EXPECT_EQ(w.logged("Exit AD"), std::vector<std::uint64_t>{opened + 1});
  EXPECT_DOUBLE_EQ(w.now(), halted) << "scaled time stands still";
  EXPECT_FALSE(w.active(MenuWorld::carPanel));
  EXPECT_EQ(w.panel(MenuWorld::exitPanel).openness(), 1.0f) << "the popup opens on real time";

  // The back key answers an open popup as its decline button does.
  w.engine().input().pressKey("escape");
  w.frames();
  EXPECT_FALSE(confirmation.exitcall) << "the back key closes the popup";
  EXPECT_TRUE(confirmation.closepanel);
  EXPECT_EQ(w.engine().time().timeScale(), 1.0);
  EXPECT_EQ(w.logged("Exit AD").size(), 1u);
  // The deadline is still t0 + 5, because the ten halted seconds added nothing to scaled time.
  w.runUntil(t0 + 5.0 - frameLength);
  EXPECT_FALSE(w.active(MenuWorld::carPanel));
  w.frames();
  EXPECT_TRUE(w.active(MenuWorld::carPanel)) << "the transition finishes after its remaining three seconds";
  EXPECT_FALSE(w.active(MenuWorld::exitPanel)) << "the closing animation hid the popup";
}

TEST(ExitConfirmation, TheMenuButtonOpensItAndQuitAsksThePlatformToQuit) {
  MenuWorld w;
  openMenu(w);
  w.menu().ExitFromMain();
  // Checked before a frame runs: the call itself stops the time.
  EXPECT_EQ(w.engine().time().timeScale(), 0.0);
  w.frames();
  EXPECT_TRUE(w.active(MenuWorld::exitPanel));
  EXPECT_FALSE(w.engine().quitRequested());
  ASSERT_TRUE(w.at("exit/ExitPanel/Yes").getComponent<platform::Button>()->click());
  EXPECT_TRUE(w.engine().quitRequested());
}

TEST(ExitConfirmation, DecliningInAPausedLevelLeavesTimeRunning) {
  MenuWorld w;
  openMenu(w);
  // The scale is already 0 when the popup opens, so the check shows that declining sets it to 1
  // and does not put the earlier value back.
  w.engine().time().setTimeScale(0);  // as a pause screen leaves it
  w.engine().input().pressKey("escape");
  w.frames();
  w.at("exit").getComponent<exit>()->exitclose();
  EXPECT_EQ(w.engine().time().timeScale(), 1.0);
}

TEST(ExitConfirmation, ThePopupTravelsIntoTheLevelAndTheBackKeyOpensItThere) {
  MenuWorld w;
  openMenu(w);
  w.menu().LoadLevel(1);
  w.runUntil(w.now() + 2.0);
  // Counted in frames, since runUntil would wait forever once the briefing has set the time scale
  // to 0.
  w.frames(2);
  ASSERT_EQ(w.engine().scenes().activeName(), "1");
  // The briefing holds the level's time until the level starts.
  EXPECT_EQ(w.engine().time().timeScale(), 0.0);
  // Time has to run again first; otherwise the later check for scale 0 would pass without the back
  // key doing anything.
  ASSERT_TRUE(w.at("Canvas/briefPanel/OK").getComponent<platform::Button>()->click());
  EXPECT_EQ(w.engine().time().timeScale(), 1.0);
  w.engine().input().pressKey("escape");
  w.frames();
  EXPECT_EQ(w.engine().time().timeScale(), 0.0);
  EXPECT_TRUE(w.active(MenuWorld::exitPanel));
}

template <class T>
int countOf(MenuWorld& w) {
  int n = 0;
  for (platform::Object* o : w.engine().allObjects())
    if (o->getComponent<T>()) ++n;
  return n;
}

TEST(PersistentObjects, ASecondMenuLoadKeepsOneOfEach) {
  MenuWorld w;
  w.launch();
  w.frames(2);
  // The address is kept so that the checks can tell the surviving object from a new one of the
  // same name.
  platform::Object* first = &w.at("exit");
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(w.engine().scenes().load("NewMainMenu"));
    w.frames(3);
  }
  EXPECT_EQ(countOf<exit>(w), 1);
  EXPECT_EQ(countOf<ads::AdsManager>(w), 1);
  EXPECT_EQ(countOf<play::LevelContainer>(w), 1);
  EXPECT_EQ(countOf<props::Env>(w), 1);
  EXPECT_EQ(exit::statics(w.engine()).instanc.get(), first);
  EXPECT_EQ(&w.at("exit"), first) << "the first exit object is the one that stays";

  // The back key still opens exactly one popup.
  w.engine().input().pressKey("escape");
  w.frames(2);
  // A leftover duplicate would answer the same key press and log a second line.
  EXPECT_EQ(w.logged("Exit AD").size(), 1u);
}

}  // namespace
}  // namespace frontend::tests
