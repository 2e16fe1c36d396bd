// The level screens: the start of a level, the one-time tutorial, pause, the completion and failure
// panels with their ads and events, and the ways out (restart, revive, menu, next level).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "common/MMControllerStatics.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "play/GameManagerScript.h"
#include "play/LevelContainer.h"
#include "play/UIControllerFixture.h"

namespace play::tests {
namespace {

using Strings = std::vector<std::string>;

/// The ad calls of `game` from frame `from` on, as "frame offset: call network", loads left out. Calls
/// made between frames carry the number of the frame before.
Strings adsSince(const Game& game, std::uint64_t from) {
  Strings out;
  // The frame test comes first in the condition and also protects the subtraction below: the
  // counters are unsigned, so an earlier frame would wrap to a huge offset.
  for (const auto& ad : game.ads)
    if (ad.frame >= from && ad.call.call.find(".load") == std::string::npos)
      out.push_back(std::to_string(ad.frame - from) + ": " + ad.call.call + " " + ad.call.network);
  return out;
}

// Asks the listener on the main camera whether it hears, which is how the tests see the whole game
// being muted.
bool listenerOn(Game& game) { return game.object("Main Camera").getComponent<platform::AudioListener>()->hearing(); }
// The tick has its own AudioSource, so its volume is checked apart from the listener.
float tickVolume(Game& game) { return game.object("TimerTick").getComponent<platform::AudioSource>()->volume(); }

TEST(UIControllerStart, SendsLevelStartedWithTheSceneNameAndFillsTheBriefingAndFlipCounter) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("7", levelScene(5));

  // The whole list is compared, so a second start event or any other custom event during opening
  // would fail.
  EXPECT_EQ(game.custom(), Strings{"LevelStarted7"});
  EXPECT_EQ(game.text("Summary"), "Perform 5 Front or Back Flips to complete the level.");
  EXPECT_EQ(game.text("TotalStunts"), "0/5");
  // The label still holds the scene's placeholder, which proves that opening a level does not
  // write the balance into it.
  EXPECT_EQ(game.text("Coins"), "scene coins") << "the coin text is not refreshed at the start";
}

TEST(UIControllerStart, EachCountedFlipUpdatesTheCounter) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2", levelScene(2));
  auto* gm = game.engine().findByType<GameManagerScript>();
  ASSERT_NE(gm, nullptr);
  // Calls the level controller and not the screen, so this also covers the link by which a counted
  // flip reaches the counter and the banner.
  gm->StuntSuccessful();
  EXPECT_EQ(game.text("TotalStunts"), "1/2");
  EXPECT_TRUE(game.shown("stunt"));
}

TEST(UIControllerStart, HintOkStartsTheLevelAndClosesBothPanels) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2", levelScene(3, false));
  // Time is stopped explicitly so that the return to 1 can be put down to HintOk. The scene has no
  // tutorial reference, so nothing stops it again.
  game.engine().time().setTimeScale(0);

  game.ui().HintOk();

  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_TRUE(game.shown("InGameUI"));
  EXPECT_FALSE(game.shown("briefPanel"));
  EXPECT_FALSE(game.shown("levelStartPanel"));
  EXPECT_TRUE(game.object("UIController").getComponent<platform::AudioSource>()->isPlaying()) << "the click";
}

TEST(UIControllerStart, MidLevelBriefingAndStartLevelsubRestoreTime) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2");
  // The scene starts with this panel hidden, so it has to be opened first for its closing to be
  // visible.
  game.object("MideBriefPanel").setActive(true);
  game.engine().time().setTimeScale(0);
  game.ui().BriefEndOk();
  EXPECT_FALSE(game.shown("MideBriefPanel"));
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);

  // Pausing sets up the state that StartLevelsub must undo: time stopped, listener muted, HUD
  // hidden and pause panel shown.
  game.ui().PauseGame();
  game.ui().StartLevelsub();
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_TRUE(listenerOn(game));
  EXPECT_TRUE(game.shown("InGameUI"));
  EXPECT_FALSE(game.shown("PausePanel"));
}

// The tutorial's hints, sampled in real seconds after StartLevel while game time stands still.
TEST(UIControllerTutorial, ShowsThreeHintsOverNineAndAHalfRealSecondsWithTimeStopped) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("1");
  game.ui().StartLevel();
  // The flag is already cleared when StartLevel returns, half a second before the panel appears.
  // It records that the tutorial has been started, not that it was finished.
  EXPECT_FALSE(UIController::statics(game.engine()).tut);

  struct Sample {
    double at;
    bool panel, throttle, airbrakes, tilt;
    double timeScale;
  };
  // The samples lie a tenth of a second on either side of the changes at 0.5, 3.5 and 9.5 s, with
  // one at 6.6 s to catch the third hint. Game time runs normally at the first and last sample and
  // stands still in between.
  const Sample samples[] = {
      {0.4, false, false, false, false, 1}, {0.6, true, true, false, false, 0},
      {3.4, true, true, false, false, 0},   {3.6, true, false, true, false, 0},
      {6.6, true, false, false, true, 0},   {9.4, true, false, false, true, 0},
      {9.6, false, false, false, false, 1},
  };
  double now = 0;
  for (const Sample& s : samples) {
    // `at` counts from StartLevel, so only the difference from the previous sample is run. From
    // 0.6 to 3.4 that is 2.8 s, or 168 frames.
    game.seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE("at " + std::to_string(s.at) + " s");
    EXPECT_EQ(game.shown("TutorialPanel"), s.panel);
    EXPECT_EQ(game.shown("throttle"), s.throttle);
    EXPECT_EQ(game.shown("airbrakes"), s.airbrakes);
    EXPECT_EQ(game.shown("tilt"), s.tilt);
    EXPECT_EQ(game.engine().time().timeScale(), s.timeScale);
  }
}

TEST(UIControllerTutorial, RunsOncePerProcessAndAgainInANewProcess) {
  platform::tests::TempDir dir;
  {
    Game game(dir.path());
    game.openLevel("1");
    game.ui().StartLevel();
    // Ten seconds is longer than the 9.5 s the tutorial takes, so it is over before the restart
    // and cannot be confused with a second showing.
    game.seconds(10);
    game.ui().Restart();
    game.frame(2);
    game.ui().StartLevel();
    game.seconds(1);
    // One second after the start a tutorial would be in its first hint, so a hidden panel and
    // running time show that none was started.
    EXPECT_FALSE(game.shown("TutorialPanel")) << "a second level start in the same process shows none";
    EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  }
  Game next(dir.path());  // a restart of the app
  next.openLevel("1");
  next.ui().StartLevel();
  next.seconds(1);
  EXPECT_TRUE(next.shown("TutorialPanel"));
}

TEST(UIControllerTutorial, ALevelWithoutATutorialPanelLeavesItDueForTheNext) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("1", levelScene(3, false));
  game.ui().StartLevel();
  // The flag stays set when there is no panel to show, so the tutorial is not used up by a level
  // that cannot present it.
  EXPECT_TRUE(UIController::statics(game.engine()).tut);
  game.engine().scenes().addScene("2", levelScene());
  // Changes scene inside the same engine, which keeps the static flag. A new Game would reset it
  // and prove nothing about carrying it over.
  game.engine().scenes().load(std::string_view("2"));
  game.frame(2);
  game.ui().StartLevel();
  game.seconds(1);
  EXPECT_TRUE(game.shown("TutorialPanel"));
}

TEST(UIControllerPause, MutesTheGameAndTheTickAndResumeRestoresBoth) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("1");
  game.ui().StartLevel();
  // Lets the tutorial finish first. It also stops and restarts time, which would otherwise blur
  // what the pause does.
  game.seconds(10);
  ASSERT_TRUE(listenerOn(game));

  game.ui().PauseGame();
  EXPECT_EQ(game.engine().time().timeScale(), 0.0);
  EXPECT_FALSE(listenerOn(game));
  EXPECT_EQ(tickVolume(game), 0.0f);
  EXPECT_FALSE(game.shown("InGameUI"));
  EXPECT_TRUE(game.shown("PausePanel"));
  // The name uses the scene's place in the catalogue. The event is the latest one, because
  // LevelStarted1 was sent before it.
  EXPECT_EQ(game.custom().back(), "Level1: PauseClicked") << "build index 1 (the menu is 0)";

  game.seconds(1);
  game.ui().ResumeGame();
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_TRUE(listenerOn(game));
  EXPECT_EQ(tickVolume(game), 1.0f);
  EXPECT_TRUE(game.shown("InGameUI"));
  EXPECT_FALSE(game.shown("PausePanel"));
}

TEST(UIControllerPause, ThePauseEventNamesTheBuildIndexNotTheSceneName) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // Two extra scenes go in before the one under test, so name and index differ: the menu is 0, "1"
  // is 1, "2" is 2 and "4" is 3.
  game.engine().scenes().addScene("1", levelScene());
  game.engine().scenes().addScene("2", levelScene());
  game.openLevel("4");  // build index 3
  game.ui().PauseGame();
  EXPECT_EQ(game.custom().back(), "Level3: PauseClicked");
}

TEST(UIControllerPanels, FailureWithoutACheckpointHidesTheReviveButton) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2");
  game.ui().LevelFailed();
  EXPECT_TRUE(game.shown("LevelFailedP"));
  // This engine has recorded no checkpoint. The button starts active in the scene, so the failure
  // panel itself must have switched it off.
  EXPECT_FALSE(game.shown("Revive"));
  EXPECT_FALSE(game.shown("InGameUI"));
  EXPECT_EQ(game.engine().time().timeScale(), 0.0);
}

TEST(UIControllerPanels, FailureAfterACheckpointOffersTheRevive) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The checkpoint name is static to the engine and not part of the scene, so it can be set before
  // the level is opened.
  GameManagerScript::statics(game.engine()).checkpointname = "CheckPoint2";
  game.openLevel("2");
  game.ui().LevelFailed();
  EXPECT_TRUE(game.shown("Revive"));
}

TEST(UIControllerPanels, CompletionAndFailureReportTheCurrentLevelAfterRestartsAndRevives) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The standard menu of the fixture is empty. This one carries a LevelContainer, the source of
  // the level number in the progression events, and it has to be opened first so that its instance
  // exists.
  game.engine().scenes().addScene("NewMainMenu",
                                  json{{"objects", json::array({{{"id", 1},
                                                                 {"name", "LevelContainer"},
                                                                 {"components", json::array({{{"type", "LevelContainer"}}})}}})}});
  ASSERT_TRUE(game.engine().openFirstScene("NewMainMenu"));
  game.frame();
  // The number is set once and must survive the change of scene, the restart and the revive. If it
  // were lost, the later events would fall back to Level0.
  LevelContainer::statics(game.engine()).instance->currentLevel = 6;
  GameManagerScript::statics(game.engine()).checkpointname = "CheckPoint1";
  game.engine().scenes().addScene("6", levelScene());
  game.engine().scenes().load(std::string_view("6"));
  game.frame(2);

  // Runs through two failures with a different way out after each, then a completion. Each reload
  // needs its two frames before the new controller can be used.
  game.ui().LevelFailed();
  game.ui().Restart();
  game.frame(2);
  game.ui().LevelFailed();
  game.ui().RevivePlayer();
  game.frame(2);
  game.ui().LevelComlete();

  // A revive is reported with the same "Restart" parameter as a plain restart, hence the two equal
  // entries.
  EXPECT_EQ(game.sdk("LevelProgression"),
            (Strings{"Failed=Level6", "Restart=Level6", "Failed=Level6", "Restart=Level6", "Completed=Level6"}));
  EXPECT_TRUE(game.logged("UiComplete"));
}

TEST(UIControllerWaysOut, RestartReloadsTheSceneWithTimeRunningAndTheOverlayUp) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  game.ui().LevelFailed();
  // Kept only to compare addresses. It must not be followed after the reload, when the old
  // controller is gone.
  UIController* before = &game.ui();

  game.ui().Restart();
  // These checks come before any frame has run, so they see the old scene: time is set running and
  // the overlay is up while the load is still waiting.
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_TRUE(game.shown("loading")) << "the steps after the request run in the old scene";
  game.frame(2);  // the load at the end of the first, the new scene's start in the second

  EXPECT_EQ(game.engine().scenes().activeName(), "3");
  EXPECT_NE(&game.ui(), before);
  EXPECT_FALSE(game.shown("loading"));
  EXPECT_FALSE(game.shown("LevelFailedP"));
  // The second start event shows that the reloaded scene went through its whole opening again.
  EXPECT_EQ(game.custom(), (Strings{"LevelStarted3", "LevelStarted3"}));
}

TEST(UIControllerWaysOut, ReviveSetsThePendingReviveThatTheReloadedSceneConsumes) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The statics belong to the engine, so this reference stays valid across the reload and can be
  // read on both sides of it.
  auto& statics = GameManagerScript::statics(game.engine());
  statics.checkpointname = "CheckPoint1";
  statics.checkpointpostion = platform::Vec3(0, 4, 25);
  statics.StuntForCheckPoint = 2;
  game.openLevel("3");
  game.ui().LevelFailed();

  game.ui().RevivePlayer();
  // The request is only marked here. The reloaded level acts on the mark and clears it, so a later
  // restart does not revive again.
  EXPECT_TRUE(statics.checkpointactive);
  game.frame(2);

  EXPECT_FALSE(statics.checkpointactive);
  platform::Vec3 at = game.object("Car").transform().position();
  // The small tolerance leaves room for the frame of physics that may follow the placement.
  EXPECT_NEAR(at.y, 4, 0.1);
  EXPECT_NEAR(at.z, 25, 0.1);
  // The 2 flips saved with the checkpoint come back, so the counter reads 2 of the scene's 3 and
  // not 0.
  EXPECT_EQ(game.engine().findByType<GameManagerScript>()->StuntCompleted, 2);
  EXPECT_EQ(game.text("TotalStunts"), "2/3");
  // No LevelContainer exists in this test, and the events report level 0 in that case.
  EXPECT_EQ(game.sdk("LevelProgression"), (Strings{"Failed=Level0", "Restart=Level0"}));
}

TEST(UIControllerWaysOut, BackToTheMenuSetsDirectEntryAndLoadsBuildIndexZero) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  game.ui().PauseGame();

  game.ui().BackToMM();
  EXPECT_TRUE(game.engine().statics<frontend::MMControllerStatics>().DirectLS);
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_TRUE(game.shown("loading"));
  // One frame is enough here, because the load happens at its end and the test needs only the
  // active index, not a started menu.
  game.frame();
  EXPECT_EQ(game.engine().scenes().activeIndex(), 0);
}

TEST(UIControllerWaysOut, NextLevelKeepsTheOverlayUpForFourRealSecondsThenOpensTheMenu) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  game.ui().LevelComlete();

  game.ui().LoadNextLevel();
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  game.engine().time().setTimeScale(0);  // real time runs on whatever the scale
  // 3.9 s is 234 frames, just short of the four seconds. At this point only the completion has
  // been reported: the "Next" event and the direct-entry flag come with the move to the menu.
  game.seconds(3.9);
  EXPECT_EQ(game.engine().scenes().activeName(), "3");
  EXPECT_TRUE(game.shown("loading"));
  EXPECT_FALSE(game.engine().statics<frontend::MMControllerStatics>().DirectLS);
  EXPECT_TRUE(game.sdk("LevelProgression") == Strings{"Completed=Level0"});

  game.seconds(0.2);
  EXPECT_EQ(game.engine().scenes().activeIndex(), 0);
  EXPECT_TRUE(game.engine().statics<frontend::MMControllerStatics>().DirectLS);
  EXPECT_EQ(game.sdk("LevelProgression"), (Strings{"Completed=Level0", "Next=Level0"}));
}

TEST(UIControllerWaysOut, GameFinishLoadingOpensTheMenuByNameAfterTwoRealSeconds) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  // The sequence is started by its name, and the assertion catches a name the controller does not
  // know. The overlay is checked before any frame, so it must come up at once.
  ASSERT_TRUE(game.ui().startSequence("GameFinishLoading"));
  EXPECT_TRUE(game.shown("loading"));
  // The two samples lie at 1.9 s and 2.1 s, on either side of the two-second wait.
  game.seconds(1.9);
  EXPECT_EQ(game.engine().scenes().activeName(), "3");
  game.seconds(0.2);
  EXPECT_EQ(game.engine().scenes().activeName(), "NewMainMenu");
  EXPECT_TRUE(game.engine().statics<frontend::MMControllerStatics>().DirectLS);
}

TEST(UIControllerWaysOut, NotavailHidesTheNoVideoNoticeAfterOneRealSecond) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  game.object("VideoNotAvalible").setActive(true);
  // With game time stopped, a wait in scaled time would never end, so the notice disappearing
  // proves that real time is used.
  game.engine().time().setTimeScale(0);
  ASSERT_TRUE(game.ui().startSequence("Notavail"));
  game.seconds(0.9);
  EXPECT_TRUE(game.shown("VideoNotAvalible"));
  game.seconds(0.2);
  EXPECT_FALSE(game.shown("VideoNotAvalible"));
}

// The three panels ask for the big banner at once and for their interstitial on the next frame,
// after game time has stopped.
struct PanelAdCase {
  const char* name;
  // The call that opens the panel, given as a captureless lambda so that one test body serves the
  // three panels.
  void (*open)(UIController&);
  const char* interstitial;  // the call expected on the next frame
  bool logsPause;
};

class PanelAds : public ::testing::TestWithParam<PanelAdCase> {};

TEST_P(PanelAds, BigBannerAtOnceAndTheInterstitialOnTheNextFrame) {
  const PanelAdCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2", levelSceneWithAds());
  ads::AdsManager::statics(game.engine()).Instance->Initialize(false);  // as the consent flow does
  game.frame();
  // Drops what opening the level and starting the ads have recorded, so the checks below see only
  // what the panel causes.
  game.log.clear();
  game.ads.clear();

  // Taken right before the panel opens with no frame in between, so calls made at once get offset
  // 0 and those of the next frame offset 1.
  const std::uint64_t opened = game.frameCount();
  c.open(game.ui());
  EXPECT_EQ(game.engine().time().timeScale(), 0.0);
  EXPECT_EQ(adsSince(game, opened), Strings{"0: bigbanner.show Admob"});
  game.frame(3);

  // After three frames the list still has two entries, so the interstitial was requested once and
  // not again on the later frames.
  EXPECT_EQ(adsSince(game, opened), (Strings{"0: bigbanner.show Admob", std::string("1: ") + c.interstitial}));
  int pauses = 0;
  // Adds the comparison as 0 or 1, which counts exact "Pause" lines.
  for (const auto& line : game.log) pauses += line == "Pause";
  EXPECT_EQ(pauses, c.logsPause ? 1 : 0);
}

// The networks follow the order in the fixture's ad list. Pause has {1} and Complete {1, 3}, so
// both begin with Admob, while Fail has {3, 1} and begins with Kestrel.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelAds,
    ::testing::Values(PanelAdCase{"Pause", [](UIController& ui) { ui.PauseGame(); }, "interstitial.show Admob", true},
                      PanelAdCase{"Complete", [](UIController& ui) { ui.LevelComlete(); }, "interstitial.show Admob",
                                  true},
                      PanelAdCase{"Fail", [](UIController& ui) { ui.LevelFailed(); }, "interstitial.show Kestrel",
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way off a panel, and every reward-popup button, hides the big banner.
struct HideCase {
  const char* name;
  // The way out to test, run while the pause panel and its big banner are up.
  void (*leave)(UIController&);
};

class BigBannerHidden : public ::testing::TestWithParam<HideCase> {};

TEST_P(BigBannerHidden, OnTheWayOut) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2", levelSceneWithAds());
  ads::AdsManager::statics(game.engine()).Instance->Initialize(false);
  game.frame();
  // Pausing puts the big banner up, and the frame after it lets the interstitial go out. Both are
  // then cleared from the record, which leaves the hide call on its own.
  game.ui().PauseGame();
  game.frame();
  game.ads.clear();

  const std::uint64_t from = game.frameCount();
  GetParam().leave(game.ui());
  // Compares the full list, so the way out must hide the banner exactly once and make no other ad
  // call at that moment apart from loads.
  EXPECT_EQ(adsSince(game, from), Strings{"0: bigbanner.hide Admob"});
}

INSTANTIATE_TEST_SUITE_P(Ways, BigBannerHidden,
                         ::testing::Values(HideCase{"Resume", [](UIController& ui) { ui.ResumeGame(); }},
                                           HideCase{"Restart", [](UIController& ui) { ui.Restart(); }},
                                           HideCase{"Revive", [](UIController& ui) { ui.RevivePlayer(); }},
                                           HideCase{"Menu", [](UIController& ui) { ui.BackToMM(); }},
                                           HideCase{"NextLevel", [](UIController& ui) { ui.LoadNextLevel(); }},
                                           HideCase{"WatchVideo", [](UIController& ui) { ui.WatchVideo("showad"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIControllerPanels, WithoutAnAdManagerThePanelsWorkTheSame) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2");
  // Opens and leaves one panel and then opens another, with frames in between so that the delayed
  // interstitial step also runs without a manager.
  game.ui().PauseGame();
  game.frame(2);
  game.ui().ResumeGame();
  game.ui().LevelComlete();
  game.frame(2);
  EXPECT_TRUE(game.shown("LevelCompleteP"));
  EXPECT_TRUE(game.ads.empty());
  // The "Pause" line is written even though no ad could be requested.
  EXPECT_TRUE(game.logged("Pause"));
}

struct VideoCase {
  const char* todo;
  bool popupBefore;
  // Expected state of the popup after the call, compared with the state set up before it.
  bool popupAfter;
};

class WatchVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(WatchVideo, SwitchesThePopupAndRequestsNoVideo) {
  const VideoCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("3");
  // Sets the popup by hand, so that each row can begin from the state in which a change would be
  // visible.
  game.object("RewardVideoPOpup").setActive(c.popupBefore);
  game.ui().WatchVideo(c.todo);
  EXPECT_EQ(game.shown("RewardVideoPOpup"), c.popupAfter);
  for (const auto& ad : game.ads) EXPECT_EQ(ad.call.call.find("rewarded"), std::string::npos) << ad.call.call;
}

// "showpopup" opens the popup, and both "hidePopup" and "showad" close it. The two "other" rows
// show that an unknown word leaves it as it was, open or closed.
INSTANTIATE_TEST_SUITE_P(Todo, WatchVideo,
                         ::testing::Values(VideoCase{"showpopup", false, true}, VideoCase{"hidePopup", true, false},
                                           VideoCase{"showad", true, false}, VideoCase{"other", true, true},
                                           VideoCase{"other", false, false}),
                         [](const auto& info) {
                           // The starting state goes into the name because "other" appears twice,
                           // and the names have to be unique.
                           return std::string(info.param.todo) + (info.param.popupBefore ? "_Shown" : "_Hidden");
                         });

}  // namespace
}  // namespace play::tests
