// The small components of loading overlays and menu items: hints, the spinner, the delayed item
// trigger, the simple menu component and the screenshot key.
#include <filesystem>

#include "frontend/CaptureScreen.h"
#include "platform/FileHelpers.h"
#include "frontend/MainMenuController.h"
#include "frontend/MenuWorld.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/RotateLoading.h"
#include "frontend/hintLoading.h"
#include "platform/anim/TweenOnEnable.h"
#include "platform/anim/TweenPosition.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"

namespace frontend::tests {
namespace {

// Puts each small component on a plain object in a MenuWorld, steps frames and reads the result
// from the component, its label, the log or the data folder. Hints bundles a world, a label and a
// hintLoading; its members must stay in this order, because each initialiser uses the one before.
// Its run() plays one ShowHints sequence, so repeated runs walk through the list. The
// CaptureScreen tests that expect a picture install tinyScreen as the frame source before pressing
// the key, and the headless one leaves it out.
struct Hints {
  MenuWorld w;
  platform::Object& label = w.engine().createObject("Hint");
  hintLoading& hints = label.addComponent<hintLoading>();
  Hints(std::vector<std::string> texts, bool linear) {
    label.addComponent<platform::Text>().text = "start";
    hints.hints = std::move(texts);
    hints.hint_text = &label;
    hints.isLinear = linear;
  }
  const std::string& shown() { return label.getComponent<platform::Text>()->text; }
  /// One run of ShowHints to its end.
  void run() {
    hints.startSequence("ShowHints");
    // The extra frame carries the sequence past its three-second wait.
    w.frames(3 * MenuWorld::fps + 1);
  }
};

// The index outlives each run. With three hints the runs show index 1 and then 2; the third finds
// no hint, keeps "c" and sets -1, so the fourth arrives at 0 and shows "a".
TEST(HintLoading, InOrderStartsAtIndexOneRunsPastTheEndThenStartsOver) {
  Hints h({"a", "b", "c"}, true);
  h.run();
  EXPECT_EQ(h.shown(), "b");
  h.run();
  EXPECT_EQ(h.shown(), "c");
  h.run();
  EXPECT_EQ(h.shown(), "c") << "past the end the text stays";
  EXPECT_EQ(h.hints.hintsIndex, -1);
  h.run();
  EXPECT_EQ(h.shown(), "a");
  EXPECT_EQ(h.hints.hintsIndex, 0);
}

TEST(HintLoading, TheHintChangesOnlyAfterThreeSeconds) {
  Hints h({"a", "b"}, true);
  h.hints.startSequence("ShowHints");
  // One frame short of three seconds the label must be untouched; the two frames after it cross
  // the limit.
  h.w.frames(3 * MenuWorld::fps - 1);
  EXPECT_EQ(h.shown(), "start");
  h.w.frames(2);
  EXPECT_EQ(h.shown(), "b");
}

// Neither order has a valid index to pick from an empty list, so both must leave the label alone
// and end at -1.
TEST(HintLoading, AnEmptyListShowsNothingAndSetsMinusOne) {
  for (bool linear : {true, false}) {
    Hints h({}, linear);
    h.run();
    EXPECT_EQ(h.shown(), "start");
    EXPECT_EQ(h.hints.hintsIndex, -1) << "linear " << linear;
  }
}

TEST(HintLoading, AtRandomShowsOneOfTheHints) {
  Hints h({"a", "b", "c"}, false);
  // The pick is random and may repeat, so each run checks only that the index is in range and that
  // the label matches it.
  for (int i = 0; i < 6; ++i) {
    h.run();
    ASSERT_GE(h.hints.hintsIndex, 0);
    ASSERT_LT(h.hints.hintsIndex, 3);
    EXPECT_EQ(h.shown(), h.hints.hints[static_cast<std::size_t>(h.hints.hintsIndex)]);
  }
}

TEST(HintLoading, WhilePausedTheHintStillChangesAfterThreeRealSeconds) {
  Hints h({"a", "b"}, true);
  // At scale 0 game time stands still, as the final check on w.now() shows, so the sequence has to
  // wait on real time to finish.
  h.w.engine().time().setTimeScale(0);
  h.run();
  EXPECT_EQ(h.shown(), "b");
  EXPECT_EQ(h.w.now(), 0.0);
}

TEST(RotateLoading, TurnsByAFixedStepEachFrame) {
  MenuWorld w;
  auto& spinner = w.engine().createObject("Spinner").addComponent<RotateLoading>();
  spinner.speed = 150;
  w.frames(10);
  // Ten frames at speed 150 give 20 degrees, or 2 per frame; five more at time scale 0 still add
  // 10.
  EXPECT_NEAR(spinner.transform().localEulerAngles().z, 20.0f, 1e-3f);
  w.engine().time().setTimeScale(0);
  w.frames(5);
  EXPECT_NEAR(spinner.transform().localEulerAngles().z, 30.0f, 1e-3f) << "not scaled by time";
}

TEST(PlayUIAnim, TogglesTheOwnPanelAndNothingOnStart) {
  MenuWorld w;
  platform::Object& item = w.engine().createObject("Item");
  // The item is inactive while it is put together, so startOpen is already false when the panel
  // first becomes active.
  item.setActive(false);
  auto& panel = item.addComponent<platform::PanelAnimation>();
  panel.startOpen = false;
  auto& anim = item.addComponent<PlayUIAnim>();
  item.setActive(true);
  w.frames(2);
  EXPECT_FALSE(panel.isOpen());
  anim.PlayAnim();
  EXPECT_TRUE(panel.isOpen());
  anim.PlayAnim();
  EXPECT_FALSE(panel.isOpen());
}

TEST(MainMenuController, BackPlaysItsSoundAndTogglesTheLevelPanelsAndTheMainPanelRestarts) {
  MenuWorld w;
  w.engine().prefs().setInt("LevelsUnlocked", 6);
  // Stopped on purpose: the menu has to set the scale back to 1 when it starts, which is checked
  // after the first frames.
  w.engine().time().setTimeScale(0);
  platform::Object& root = w.engine().createObject("Menu");
  auto& sound = root.addComponent<platform::AudioSource>();
  // With automatic playing off, a playing sound after BackToMM can only come from that call.
  sound.playOnEnable = false;
  auto& menu = root.addComponent<MainMenuController>();
  platform::Object& levels = w.engine().createObject("Levels");
  auto& levelsPanel = levels.addComponent<platform::PanelAnimation>();
  platform::Object& item = w.engine().createObject("Item");
  auto& tween = item.addComponent<platform::TweenPosition>();
  tween.from = {0, -100, 0};
  tween.to = {0, 0, 0};
  tween.duration = 0.5f;
  item.addComponent<platform::TweenOnEnable>();
  menu.LSPanel = {&levels};
  menu.MMPanel = {&item};
  w.frames(60);
  EXPECT_EQ(w.engine().time().timeScale(), 1.0);
  EXPECT_EQ(menu.maxLevelsUnlocked, 6);
  ASSERT_EQ(item.transform().localPosition().y, 0.0f);

  menu.BackToMM();
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_FALSE(levelsPanel.isOpen());
  // The entrance restarts at once: y jumps back to -100 before any frame runs, and is at 0 again
  // once the half-second tween has played.
  menu.MMAnimation();
  EXPECT_EQ(item.transform().localPosition().y, -100.0f) << "back at the start of its entrance";
  w.frames(60);
  EXPECT_EQ(item.transform().localPosition().y, 0.0f);
}

/// A screen of 2 x 1 pixels, as a renderer would hand it over.
std::optional<platform::ScreenCapture::Frame> tinyScreen() {
  // Four bytes per pixel, red then blue, both opaque: 2 x 1 x 4 = 8 bytes.
  return platform::ScreenCapture::Frame{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
}

TEST(CaptureScreen, TwoPressesWriteScreenshotOneAndTwoAndLeaveThreeStored) {
  // Screenshots are in the player's data folder and readable by the player only, whatever the umask.
  platform::tests::ScopedUmask openUmask(0);
  MenuWorld w;
  w.engine().service<platform::ScreenCapture>().setFrameSource(tinyScreen);
  w.engine().createObject("Key").addComponent<CaptureScreen>();
  w.frames();
  for (int i = 0; i < 2; ++i) {
    w.engine().input().pressKey("k");
    w.frames();
  }
  // One more frame without a press: a key press that was handled twice would show up as
  // Screenshot3.png.
  w.frames();
  const auto data = w.engine().dataDir();
  EXPECT_TRUE(std::filesystem::exists(data / "Screenshot1.png"));
  EXPECT_TRUE(std::filesystem::exists(data / "Screenshot2.png"));
  EXPECT_FALSE(std::filesystem::exists(data / "Screenshot3.png"));
  EXPECT_EQ(w.engine().prefs().getInt("Screenshot"), 3);
  for (const char* name : {"Screenshot1.png", "Screenshot2.png"}) {
    EXPECT_EQ(platform::tests::modeOf(data / name), 0600) << name;
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(platform::tests::readFile(data / name).substr(1, 3), "PNG") << name;
  }
  EXPECT_FALSE(std::filesystem::exists(data / "Screenshot2.png.tmp"));
}

// The stored number is that of the next picture, not of the last one: 41 names this file and 42 is
// left for the following press.
TEST(CaptureScreen, GoesOnFromTheStoredNumber) {
  MenuWorld w;
  w.engine().prefs().setInt("Screenshot", 41);
  w.engine().service<platform::ScreenCapture>().setFrameSource(tinyScreen);
  w.engine().createObject("Key").addComponent<CaptureScreen>();
  w.frames();
  w.engine().input().pressKey("k");
  w.frames();
  EXPECT_TRUE(std::filesystem::exists(w.engine().dataDir() / "Screenshot41.png"));
  EXPECT_EQ(w.engine().prefs().getInt("Screenshot"), 42);
}

// No frame source is set here. The failed capture still uses up its number, so the count goes from
// 1 to 2 although no Screenshot1.png exists.
TEST(CaptureScreen, HeadlessTheCaptureFailsWithALogLineAndTheNumberStillMovesOn) {
  MenuWorld w;
  w.engine().createObject("Key").addComponent<CaptureScreen>();
  w.frames();
  w.engine().input().pressKey("k");
  w.frames();
  EXPECT_FALSE(std::filesystem::exists(w.engine().dataDir() / "Screenshot1.png"));
  EXPECT_EQ(w.logged("Screenshot Screenshot1.png not taken: this run has no screen to capture").size(), 1u);
  EXPECT_EQ(w.engine().prefs().getInt("Screenshot"), 2);
}

TEST(CaptureScreen, OtherKeysTakeNothing) {
  MenuWorld w;
  w.engine().createObject("Key").addComponent<CaptureScreen>();
  w.frames();
  w.engine().input().pressKey("j");
  // Key names are case-sensitive, so a capital K does not count as the screenshot key.
  w.engine().input().pressKey("K");
  w.frames();
  // The default of -1 tells a number that was never stored from one that was.
  EXPECT_EQ(w.engine().prefs().getInt("Screenshot", -1), -1);
}

}  // namespace
}  // namespace frontend::tests
