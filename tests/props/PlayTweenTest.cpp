// UI entrance animations that restart on every showing: position and scale tweens replaced by
// fresh copies that play from their start values, delay included.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/anim/TweenPosition.h"
#include "platform/anim/TweenScale.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "props/PlayTween.h"
#include "props/registerProps.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// Writes "note TEXT" to the log when an event calls it, so a test can read which callbacks ran
/// and in what order.
struct Recorder : platform::Component {
  void Note(std::string text) { engine().log().write("note " + text); }
  // Makes Note callable by name, which the event bindings built in noteOn() rely on.
  static void reflect(platform::TypeBuilder<Recorder>& t) { t.op("Note", &Recorder::Note); }
};

// A registry of its own is needed because Recorder exists only in this test. It is built on the
// first call and never deleted, so the address handed to each test's engine stays valid.
const platform::TypeRegistry& types() {
  static const platform::TypeRegistry* registry = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    props::registerProps(*t);
    t->add<Recorder>("Recorder");
    return t;
  }();
  return *registry;
}

/// A hidden panel at the origin with one element under it; frames of 0.02 s.
class PlayTweenWorld : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }

  /// The notes written so far, in order.
  std::vector<std::string> notes() const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Other log lines are skipped, and substr(5) drops the five characters of the prefix: "note
    // arrived" becomes "arrived".
    for (const std::string& line : run_.log())
      if (line.rfind("note ", 0) == 0) out.push_back(line.substr(5));
    return out;
  }

  /// Binds `event` to a note of `text`.
  void noteOn(platform::Event& event, std::string text) {
    // The target is found by strings: "Recorder" must match the name registered in types(), and
    // "Note" the one given in reflect().
    event.bindings.push_back({&recorder_.object(), "Recorder", "Note", platform::Arg(std::move(text))});
  }

  /// A position tween on the element that rises from y = -100 to 0 over 0.4 s after 0.2 s.
  platform::TweenPosition& entrance() {
    auto& tween = element_.addComponent<platform::TweenPosition>();
    tween.from = Vec3(0, -100, 0);
    tween.to = Vec3(0, 0, 0);
    tween.duration = 0.4f;
    // At 0.02 s a frame the delay lasts 10 frames and the run 20 more, so the element arrives
    // about 30 frames after the showing. The frame counts in the tests are built on this.
    tween.delay = 0.2f;
    noteOn(tween.onFinished, "arrived");
    return tween;
  }

  // This is the world position; it equals the local one as long as the panel stays at the origin.
  float y() const { return element_.transform().position().y; }

  // Declared before the objects because their initialisers call engine().
  platform::tests::TestEngine run_{{.types = &types(), .fps = 50}};
  Recorder& recorder_ = engine().createObject("Recorder").addComponent<Recorder>();
  Object& panel_ = [this]() -> Object& {
    Object& p = engine().createObject("Panel");
    p.setActive(false);
    return p;
  }();
  // The element itself is active and is hidden only through its parent, so showing the panel is
  // what enables its components.
  Object& element_ = engine().createObject("Element", &panel_);
};

TEST_F(PlayTweenWorld, APanelShownHiddenAndShownAgainPlaysTheEntranceFromTheStartBothTimes) {
  element_.addComponent<platform::Image>();
  entrance();
  element_.addComponent<PlayTween>();

  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    panel_.setActive(true);
    EXPECT_FLOAT_EQ(y(), -100.0f) << "at the start value as soon as it is shown";
    // Nine frames are 0.18 s, inside the 0.2 s delay. The next 11 reach 0.4 s, which is 0.2 s into
    // the run, and the last 25 reach 0.9 s, well past the end at 0.6 s.
    frames(9);
    EXPECT_FLOAT_EQ(y(), -100.0f) << "still waiting its delay";
    frames(11);
    EXPECT_NEAR(y(), -50.0f, 0.5f) << "half way 0.2 s into a 0.4 s run after the delay";
    frames(25);
    EXPECT_NEAR(y(), 0.0f, 1e-4f);
    // Notes pile up over both rounds, so the count equals the number of showings. A replaced tween
    // that still finished would add an extra one.
    EXPECT_EQ(notes().size(), static_cast<std::size_t>(showing)) << "one finished-callback per showing";
    // Still one tween after the second round: each fresh copy takes the place of the tween before
    // it instead of joining it.
    EXPECT_EQ(element_.getComponents<platform::TweenPosition>().size(), 1u);
    panel_.setActive(false);
    frames(3);
  }
}

TEST_F(PlayTweenWorld, HiddenMidWayTheOldTweenNeitherMovesTheElementNorFinishes) {
  element_.addComponent<platform::Image>();
  entrance();
  element_.addComponent<PlayTween>();
  panel_.setActive(true);
  // Twenty frames are 0.4 s: the delay is over and the rise is half done, so the old tween has
  // progress that could leak into the next showing.
  frames(20);
  ASSERT_NEAR(y(), -50.0f, 0.5f);
  panel_.setActive(false);
  frames(2);

  panel_.setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(y(), -100.0f) << "the replaced tween ran on from half way";
  // Nine frames after the second showing the fresh tween must still be waiting, which shows that
  // the delay starts over as well as the movement.
  frames(8);
  EXPECT_FLOAT_EQ(y(), -100.0f);
  frames(40);
  EXPECT_NEAR(y(), 0.0f, 1e-4f);
  EXPECT_EQ(notes(), std::vector<std::string>{"arrived"}) << "only the fresh tween arrives";
}

TEST_F(PlayTweenWorld, PositionAndScaleTweensBothRestartPositionFirst) {
  element_.addComponent<platform::Image>();
  // The scale tween is added before the position tween on purpose: the order checked at the end
  // must then come from PlayTween and not from the order of adding.
  auto& scale = element_.addComponent<platform::TweenScale>();
  scale.from = Vec3(0.5f);
  scale.to = Vec3(1.0f);
  scale.duration = 0.2f;
  noteOn(scale.onFinished, "scale");
  auto& position = element_.addComponent<platform::TweenPosition>();
  position.from = Vec3(0, -10, 0);
  position.to = Vec3(0, 10, 0);
  position.duration = 0.2f;
  noteOn(position.onFinished, "position");
  element_.addComponent<PlayTween>();
  // A scale that is neither 0.5 nor 1 makes the jump to the start value visible.
  element_.transform().setLocalScale(Vec3(3.0f));

  panel_.setActive(true);
  EXPECT_FLOAT_EQ(y(), -10.0f);
  EXPECT_FLOAT_EQ(element_.transform().localScale().x, 0.5f);
  // Five frames are 0.1 s, half of each 0.2 s run: y is midway between -10 and 10, and the scale
  // is 0.5 + 0.25 = 0.75.
  frames(5);
  EXPECT_NEAR(y(), 0.0f, 1e-3f);
  EXPECT_NEAR(element_.transform().localScale().x, 0.75f, 1e-4f);
  frames(10);
  EXPECT_NEAR(y(), 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(element_.transform().localScale().x, 1.0f);
  EXPECT_EQ(notes(), (std::vector<std::string>{"position", "scale"}));
  // Asking for the base type returns both kinds in component order, so the index tells which was
  // added first.
  const auto tweens = element_.getComponents<platform::Tween>();
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_NE(dynamic_cast<platform::TweenPosition*>(tweens[0]), nullptr) << "the position tween is replaced first";
  EXPECT_NE(dynamic_cast<platform::TweenScale*>(tweens[1]), nullptr);
}

TEST_F(PlayTweenWorld, TheFreshTweenTakesTheSixSettingsAndANewTweensDefaultsForTheRest) {
  // Moving the panel separates world from local: taken as a world position the start value gives x
  // = 0, taken as a local one it would give x = 7.
  panel_.transform().setPosition(Vec3(7, 0, 0));
  element_.addComponent<platform::Image>();
  auto& old = entrance();
  old.curve = platform::TweenCurve{platform::TweenCurve::Ease::EaseIn, {{0, 0}, {1, 1}}};
  // This flag and the next are set to the opposite of a new tween's defaults, so the checks below
  // can tell a copied value from a default.
  old.ignoreTimeScale = false;
  old.worldSpace = true;
  platform::Ref<platform::TweenPosition> held = &old;
  element_.addComponent<PlayTween>();

  panel_.setActive(true);
  EXPECT_EQ(element_.transform().position(), Vec3(0, -100, 0)) << "the start value is taken as a world position";
  auto* fresh = element_.getComponent<platform::TweenPosition>();
  ASSERT_NE(fresh, nullptr);
  // Only the address of the old tween is compared. From here on the old tween may be destroyed, so
  // it must not be read through this reference.
  ASSERT_NE(fresh, &old);
  // The settings carried over are from, to, curve, duration, delay and onFinished, the last with
  // its bindings.
  EXPECT_EQ(fresh->from, Vec3(0, -100, 0));
  EXPECT_EQ(fresh->to, Vec3(0, 0, 0));
  EXPECT_EQ(fresh->curve.ease, platform::TweenCurve::Ease::EaseIn);
  EXPECT_EQ(fresh->curve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(fresh->duration, 0.4f);
  EXPECT_FLOAT_EQ(fresh->delay, 0.2f);
  ASSERT_EQ(fresh->onFinished.bindings.size(), 1u);
  EXPECT_EQ(fresh->onFinished.bindings[0].operation, "Note");
  EXPECT_TRUE(fresh->ignoreTimeScale) << "a new tween's default";
  EXPECT_FALSE(fresh->worldSpace) << "a new tween's default";
  EXPECT_TRUE(fresh->enabled());
  frames(1);
  EXPECT_FALSE(held) << "a reference to the replaced tween is empty after the enabling frame";
}

TEST_F(PlayTweenWorld, WithNeitherTweenNothingChanges) {
  auto& image = element_.addComponent<platform::Image>();
  image.setEnabled(false);
  element_.addComponent<PlayTween>();
  element_.transform().setLocalPosition(Vec3(3, 4, 5));
  element_.transform().setLocalScale(Vec3(2.0f));
  // Counted after PlayTween is added, so a tween created by the showing would raise the number.
  const std::size_t components = element_.components().size();

  panel_.setActive(true);
  frames(5);
  EXPECT_EQ(element_.transform().position(), Vec3(3, 4, 5));
  EXPECT_EQ(element_.transform().localScale(), Vec3(2.0f));
  EXPECT_FALSE(image.enabled()) << "an image the designer switched off stays off";
  EXPECT_EQ(element_.components().size(), components);
}

TEST_F(PlayTweenWorld, AnElementWithoutAnImageStillRestartsItsTween) {
  entrance();
  element_.addComponent<PlayTween>();
  panel_.setActive(true);
  EXPECT_FLOAT_EQ(y(), -100.0f);
  frames(45);
  EXPECT_NEAR(y(), 0.0f, 1e-4f);
  EXPECT_EQ(notes(), std::vector<std::string>{"arrived"});
}

TEST_F(PlayTweenWorld, TheImageIsShownAgainAfterTheJump) {
  auto& image = element_.addComponent<platform::Image>();
  entrance();
  element_.addComponent<PlayTween>();
  panel_.setActive(true);
  // Checked with no frame run in between, so whatever happens to the image during the restart must
  // be complete when setActive() returns.
  EXPECT_TRUE(image.enabled());
  // This also requires the panel above it to be active, not just the image's own flag.
  EXPECT_TRUE(image.isActiveAndEnabled());
}

}  // namespace
}  // namespace props::tests
