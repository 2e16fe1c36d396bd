// The UI tween package: position, scale and rotation tweens with delays, curves, reverse play and
// finished-callbacks; the tween-on-enable restart; the open/close panel toggle.
#include <gtest/gtest.h>

#include "platform/EngineHarness.h"
#include "platform/anim/TweenCurve.h"
#include "platform/anim/TweenOnEnable.h"
#include "platform/anim/TweenPosition.h"
#include "platform/anim/TweenRotation.h"
#include "platform/anim/TweenScale.h"
#include "platform/ui/PanelAnimation.h"

namespace platform::tests {
namespace {

// 50 frames a second: 0.02 s frames add up exactly.
constexpr int fps = 50;

// The expected values follow from each shape: EaseIn gives t squared, so 0.5 becomes 0.25; EaseOut
// mirrors it, 1 - 0.5 * 0.5 = 0.75; EaseInOut joins two half-size parabolas, 2 * 0.25 * 0.25 =
// 0.125 and its mirror 0.875. Inputs outside 0..1 are held to the ends, so -3 reads as 0 and 7 as
// 1.
TEST(TweenCurve, EasesAndKeyedCurves) {
  struct Case {
    TweenCurve curve;
    float t, expected;
  };
  // A tent: up from 0 to 1 at t 0.5, then down to 0. The keys decide the result rather than the
  // ease, so both 0.25 and 0.75 give 0.5 and the curve ends where it began.
  const TweenCurve keyed{TweenCurve::Ease::Linear, {{0, 0}, {0.5f, 1}, {1, 0}}};
  for (const Case& c : std::vector<Case>{{{}, 0.25f, 0.25f},
                                         {{TweenCurve::Ease::EaseIn, {}}, 0.5f, 0.25f},
                                         {{TweenCurve::Ease::EaseOut, {}}, 0.5f, 0.75f},
                                         {{TweenCurve::Ease::EaseInOut, {}}, 0.25f, 0.125f},
                                         {{TweenCurve::Ease::EaseInOut, {}}, 0.75f, 0.875f},
                                         {keyed, 0.25f, 0.5f},
                                         {keyed, 0.75f, 0.5f},
                                         {keyed, 1.0f, 0.0f},
                                         {{}, -3.0f, 0.0f},
                                         {{}, 7.0f, 1.0f}})
    EXPECT_FLOAT_EQ(c.curve.evaluate(c.t), c.expected) << "t " << c.t;
}

TEST(Tween, APositionTweenAddedToAnObjectPlaysAtOnceAndSwitchesItselfOff) {
  EngineHarness h(fps);
  Object& o = h.engine().createObject("Strip");
  o.transform().setLocalPosition({5, 2, 1});
  auto& t = o.addComponent<TweenPosition>();
  t.from = {5, 2, 1};
  t.to = {-995, 2, 1};
  t.duration = 0.5f;
  // 10 frames are 0.2 s, a factor of 0.4 over a path of -1000: 5 - 400 = -395.
  h.frames(10);
  EXPECT_NEAR(o.transform().localPosition().x, -395.0f, 1e-3f) << "half way after 0.2 s of 0.5";
  EXPECT_TRUE(t.isPlaying());
  h.frames(15);
  EXPECT_NEAR(o.transform().localPosition().x, -995.0f, 1e-3f);
  EXPECT_FALSE(t.enabled());
  // Extra frames after the end show that a finished tween neither overshoots nor starts over.
  h.frames(5);
  EXPECT_NEAR(o.transform().localPosition().x, -995.0f, 1e-3f);
}

TEST(Tween, WaitsItsDelayThenCallsItsFinishedCallbacks) {
  EngineHarness h(fps);
  Object& target = h.engine().createObject("Shown");
  target.setActive(false);
  Object& o = h.engine().createObject("Badge");
  // The object is inactive while the tween is set up, so its delay and range are in place before
  // activation starts it.
  o.setActive(false);
  auto& t = o.addComponent<TweenScale>();
  t.from = {0, 0, 0};
  t.to = {2, 2, 2};
  t.duration = 0.2f;
  t.delay = 0.1f;
  t.onFinished.bindings.push_back({&target, "Object", "SetActive", true});
  o.setActive(true);
  // 0.08 s is still inside the 0.1 s delay. The scale stays at 1 rather than jumping to the from
  // value of 0.
  h.frames(4);
  EXPECT_EQ(o.transform().localScale().x, 1.0f) << "untouched during the delay";
  // Now 0.2 s in all: 0.1 s of delay and 0.1 s of the 0.2 s run, so half way from 0 to 2.
  h.frames(6);
  EXPECT_NEAR(o.transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_FALSE(target.activeSelf());
  h.frames(5);
  EXPECT_NEAR(o.transform().localScale().x, 2.0f, 1e-3f);
  EXPECT_TRUE(target.activeSelf()) << "the callback ran on arrival";
}

TEST(Tween, ReverseRunsBackFromWhereItStands) {
  EngineHarness h(fps);
  Object& gate = h.engine().createObject("Gate");
  auto& t = gate.addComponent<TweenRotation>();
  t.to = {0, 90, 0};
  t.duration = 1.0f;
  h.frames(25);
  EXPECT_NEAR(gate.transform().localEulerAngles().y, 45.0f, 1e-2f);
  t.playReverse();
  // Reversing keeps the factor of 0.5 reached so far. 0.2 s back leaves 0.3, and 0.3 * 90 = 27
  // degrees.
  h.frames(10);
  EXPECT_NEAR(gate.transform().localEulerAngles().y, 27.0f, 1e-2f);
  // 0.4 s is more than the 0.3 s left, so the factor has to stop at 0 and the tween switch itself
  // off at this end too.
  h.frames(20);
  EXPECT_NEAR(t.factor(), 0.0f, 1e-6f);
  EXPECT_FALSE(t.enabled());
}

TEST(Tween, RunsOnRealTimeUnlessToldOtherwise) {
  EngineHarness h(fps);
  Object& a = h.engine().createObject("Menu");
  auto& real = a.addComponent<TweenPosition>();
  real.to = {10, 0, 0};
  Object& b = h.engine().createObject("World");
  auto& scaled = b.addComponent<TweenPosition>();
  scaled.to = {10, 0, 0};
  scaled.ignoreTimeScale = false;
  // A scale of 0 freezes game time. The tween left at its defaults still covers half its path in
  // 0.5 s, while the one that follows the time scale does not move.
  h.engine().time().setTimeScale(0);
  h.frames(25);
  EXPECT_NEAR(a.transform().localPosition().x, 5.0f, 1e-3f);
  EXPECT_EQ(b.transform().localPosition().x, 0.0f);
}

TEST(TweenOnEnable, EachShowingPlaysTheEntranceFromItsStartWithItsDelay) {
  EngineHarness h(fps);
  Object& item = h.engine().createObject("Item");
  auto& t = item.addComponent<TweenPosition>();
  t.from = {0, -50, 0};
  t.to = {0, 0, 0};
  t.duration = 0.2f;
  t.delay = 0.2f;
  item.addComponent<TweenOnEnable>();
  for (int showing = 0; showing < 2; ++showing) {
    // No frame runs before the next check, so the start position must be applied on showing, not
    // at the next update. The second pass begins with a tween that has already finished, which
    // shows that both the factor and the delay are rewound.
    item.setActive(true);
    EXPECT_EQ(item.transform().localPosition().y, -50.0f) << "showing " << showing;
    h.frames(10);
    EXPECT_EQ(item.transform().localPosition().y, -50.0f) << "still in its delay";
    h.frames(10);
    EXPECT_NEAR(item.transform().localPosition().y, 0.0f, 1e-4f);
    item.setActive(false);
  }
}

// Members are initialised in declaration order, and makePanel uses o, which comes from h. Keep h,
// o and panel in this order.
struct PanelWorld {
  EngineHarness h{fps};
  Object& o = h.engine().createObject("Popup");
  PanelAnimation& panel;
  explicit PanelWorld(bool startActive, bool startOpen) : panel(makePanel(startActive, startOpen)) {}
  PanelAnimation& makePanel(bool startActive, bool startOpen) {
    // Inactive while the fields are filled in, because the panel takes its start state from
    // startOpen when it is shown. With startActive false it stays hidden until a test opens it.
    o.setActive(false);
    auto& p = o.addComponent<PanelAnimation>();
    p.startOpen = startOpen;
    p.style = PanelAnimation::Style::Scale;
    p.openDuration = 0.2f;
    p.closeDuration = 0.2f;
    o.setActive(startActive);
    return p;
  }
};

TEST(PanelAnimation, ToggleOpensAHiddenPanelAndClosingHidesItAtTheEnd) {
  PanelWorld w(false, false);
  w.panel.toggle();
  EXPECT_TRUE(w.o.activeSelf());
  EXPECT_TRUE(w.panel.isOpen());
  // isOpen turns true as soon as opening begins, while the scale still starts from 0.
  EXPECT_EQ(w.o.transform().localScale().x, 0.0f);
  w.h.frames(5);
  EXPECT_NEAR(w.panel.openness(), 0.5f, 1e-4f);
  EXPECT_NEAR(w.o.transform().localScale().x, 0.5f, 1e-4f);
  w.h.frames(5);
  EXPECT_FALSE(w.panel.animating());
  w.panel.toggle();
  EXPECT_FALSE(w.panel.isOpen());
  // Closing takes 10 frames. After 9 the object must still be active, and the tenth hides it.
  w.h.frames(9);
  EXPECT_TRUE(w.o.activeSelf());
  w.h.frames(1);
  EXPECT_FALSE(w.o.activeSelf()) << "hidden once closed";
  EXPECT_NEAR(w.o.transform().localScale().x, 0.0f, 1e-4f);
}

TEST(PanelAnimation, ATogglePartWayReversesTheAnimation) {
  PanelWorld w(false, false);
  w.panel.toggle();
  // 0.06 s of 0.2 s opens it to 0.3. Two frames back take off 0.2, leaving 0.1, and one more
  // reaches 0 and hides it, so closing takes only as long as the opening had run.
  w.h.frames(3);
  w.panel.toggle();
  w.h.frames(2);
  EXPECT_NEAR(w.panel.openness(), 0.1f, 1e-4f);
  EXPECT_TRUE(w.o.activeSelf());
  w.h.frames(1);
  EXPECT_FALSE(w.o.activeSelf());
}

TEST(PanelAnimation, APanelShownFromOutsideTakesItsStartState) {
  struct Case {
    bool startOpen;
    float openness;
  };
  for (const Case c : {Case{true, 1.0f}, Case{false, 0.0f}}) {
    PanelWorld w(true, c.startOpen);
    EXPECT_EQ(w.panel.isOpen(), c.startOpen);
    EXPECT_EQ(w.panel.openness(), c.openness);
    // Moves the panel off its start state, so the checks after it is shown again can't pass just
    // because nothing changed.
    w.panel.toggle();
    EXPECT_EQ(w.panel.isOpen(), !c.startOpen);
    // Hidden and shown again by something else: back to the start state.
    w.o.setActive(false);
    w.o.setActive(true);
    EXPECT_EQ(w.panel.isOpen(), c.startOpen);
    EXPECT_EQ(w.panel.openness(), c.openness);
  }
}

TEST(PanelAnimation, OpensWhileTheGameIsPausedAndTellsItsListeners) {
  PanelWorld w(false, false);
  Object& opened = w.h.engine().createObject("OpenedFlag");
  opened.setActive(false);
  w.panel.onOpened.bindings.push_back({&opened, "Object", "SetActive", true});
  // Set before opening, so the whole 0.2 s animation and its onOpened call happen with game time
  // stopped.
  w.h.engine().time().setTimeScale(0);
  w.panel.open();
  w.h.frames(10);
  EXPECT_EQ(w.panel.openness(), 1.0f);
  EXPECT_TRUE(opened.activeSelf());
}

TEST(PanelAnimation, ClosingAPanelUnderAHiddenParentHidesItAtOnce) {
  EngineHarness h(fps);
  Object& parent = h.engine().createObject("Screen");
  Object& child = h.engine().createObject("Dialog", &parent);
  auto& panel = child.addComponent<PanelAnimation>();
  parent.setActive(false);
  // No frames are run after this, so the close must finish within the call. activeSelf is the
  // child's own flag, which hiding the parent doesn't clear, so a false here comes from the panel.
  panel.close();
  EXPECT_FALSE(child.activeSelf());
  EXPECT_EQ(panel.openness(), 0.0f);
}

}  // namespace
}  // namespace platform::tests
