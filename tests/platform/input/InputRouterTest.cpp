// Window input through SDL's own event queue: key, mouse, touch and controller events are pushed
// with SDL_PushEvent, pumped by the input service, and checked in the engine's input, in button
// clicks and in the touch-gesture notifications.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/RenderHarness.h"
#include "platform/ads/AdmobAds.h"
#include "platform/input/InputRouter.h"
#include "platform/input/TouchGestures.h"
#include "platform/ui/HoldButton.h"

namespace platform::tests {
namespace {

// Drives the router in two ways. key, tap, mouse, axis, padButton and pad queue SDL events that
// take effect when the router pumps; mouseAt, finger, focusLost and keyEvent hand one event to the
// router at once. The mouse helper counts y down in window pixels, while mouseAt and finger count
// y up in reference pixels. Clicks, focus and held controls can be checked straight after the
// event is handled, but keys going down and gesture notifications need a frame as well, which is
// what pumpAndFrame adds.
class InputRouterTest : public ::testing::Test {
protected:
  // SDL's event queue belongs to the process, so it is started once and shared by the tests of
  // this suite.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void SetUp() override {
    // Drops whatever an earlier test or SDL itself left in the shared queue, which the first pump
    // would otherwise deliver here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The window gets the size of the reference canvas, so a window pixel is a reference pixel and
    // only y is turned over: window y 490 is reference y 150.
    router().setWindowSize(960, 640);
  }

  InputRouter& router() { return h.engine().service<InputRouter>(); }
  Input& input() { return h.engine().input(); }

  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error, hence the comparison with 1. SDL copies the event, so the address of the
  // parameter is enough.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void key(SDL_EventType type, SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    e.key.keysym.mod = mod;
    push(e);
  }
  // Both events are in the queue before the next pump, so a single pump sees the key go down and
  // up.
  static void tap(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    key(SDL_KEYDOWN, k, mod);
    key(SDL_KEYUP, k, mod);
  }
  // Window coordinates, y down, in the 960 x 640 window.
  static void mouse(SDL_EventType type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button overlap, so only the member that belongs to the type
    // may be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  }
  // value is SDL's raw axis reading: up to 32767, and below zero for a stick pushed left or up.
  static void axis(Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    push(e);
  }
  // Sends one half of a press, for tests that look at what is held in between; pad() sends both
  // halves.
  static void padButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  static void pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    e.cbutton.state = SDL_PRESSED;
    push(e);
    // The same event is reused for the release, which is fine because push takes it by value.
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.state = SDL_RELEASED;
    push(e);
  }

  /// A button at reference rect (x, y, w, h) whose click calls its own ClickCounter.
  ClickCounter& button(const std::string& name, float x, float y, float w, float h, bool interactable = true) {
    // The parameter h, the height, hides the fixture's harness of the same name, so the harness is
    // reached through this.
    Object& o = this->h.element(name, x, y, w, h);
    ClickCounter& c = o.addComponent<ClickCounter>();
    Button& b = o.addComponent<Button>();
    b.interactable = interactable;
    // The click goes through an ordinary event binding on the same object, so hits counts what a
    // scene's own binding would receive.
    b.onClick.bindings.push_back({Ref<Object>(&o), "ClickCounter", "Hit", {}});
    return c;
  }

  /// A hold button with an Image at reference rect (x, y, w, h) holding `control` at `value`.
  HoldButton& holdButton(const std::string& name, float x, float y, float w, float h, const char* control, float value,
                         Object* parent = nullptr) {
    Object& o = this->h.element(name, x, y, w, h, parent);
    o.addComponent<Image>().color = {0.5f, 1.0f, 0.5f, 1.0f};
    HoldButton& b = o.addComponent<HoldButton>();
    b.control = control;
    b.value = value;
    // The tint is multiplied into the image's colour while pressed: green 1.0 becomes 0.5, and red
    // and blue 0.5 become 0.25.
    b.pressedTint = {0.5f, 0.5f, 0.5f, 1.0f};
    return b;
  }

  /// Hands one event straight to the router.
  void send(const SDL_Event& e) {
    // Window requests are dropped here, so a test that wants quit or the toggles has to go through
    // pump().
    InputRouter::WindowRequests r;
    router().handle(e, r);
  }
  /// A mouse event at reference point (x, y), y up.
  void mouseAt(SDL_EventType type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(x);
      // Turns y over for SDL: reference y 80 is window y 560.
      e.motion.y = static_cast<Sint32>(640 - y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<Sint32>(x);
      e.button.y = static_cast<Sint32>(640 - y);
    }
    send(e);
  }
  /// A touch event of finger `id` at reference point (x, y), y up.
  void finger(SDL_EventType type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    // SDL reports a touch as a fraction of the window with y down: reference (870, 80) becomes
    // (0.90625, 0.875). The finger id is what tells several touches apart.
    e.tfinger.x = x / 960.0f;
    e.tfinger.y = (640.0f - y) / 640.0f;
    send(e);
  }
  void focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(e);
  }
  void keyEvent(SDL_EventType type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    send(e);
  }

  /// Records every touch-gesture notification as "kind Direction x,y" (reference pixels).
  void recordGestures() {
    TouchGestures& g = h.engine().service<TouchGestures>();
    // Captured by value in each listener, since the listeners are called long after this method
    // has returned. Whole coordinates are printed without a decimal point, so tests can compare
    // them with text made from ints.
    auto record = [this](const char* kind, const Gesture& x) {
      gestures.push_back(fmt::format("{} {} {},{}", kind, swipeDirectionName(x.swipe), x.position.x, x.position.y));
    };
    g.swipeStart.add([record](const Gesture& x) { record("start", x); });
    g.swipe.add([record](const Gesture& x) { record("swipe", x); });
    g.swipeEnd.add([record](const Gesture& x) { record("end", x); });
  }

  /// Pumps the queue and runs a frame, so queued key presses become this frame's.
  InputRouter::WindowRequests pumpAndFrame() {
    // The pump has to come first: a key press queued after the frame had run would only show up in
    // the next one.
    InputRouter::WindowRequests r = router().pump();
    h.frame0();
    return r;
  }

  RenderHarness h;
  // Filled only after recordGestures() was called; until then it is empty whatever is dragged.
  std::vector<std::string> gestures;
};

TEST_F(InputRouterTest, HeldKeysDriveThrottleBrakeAndLean) {
  struct Case {
    SDL_Keycode key;
    const char* control;
    float value;
  };
  // The right arrow is listed twice because it holds both lean and steer. Each case lets go of its
  // key again, so the next one starts with nothing held.
  const Case cases[] = {{SDLK_UP, Input::throttle, 1},  {SDLK_w, Input::throttle, 1}, {SDLK_DOWN, Input::brake, 1},
                        {SDLK_s, Input::brake, 1},      {SDLK_LEFT, Input::lean, -1}, {SDLK_a, Input::lean, -1},
                        {SDLK_RIGHT, Input::lean, 1},   {SDLK_d, Input::lean, 1},     {SDLK_RIGHT, Input::steer, 1},
                        {SDLK_x, Input::handbrake, 1},  {SDLK_LSHIFT, Input::shift, 1}, {SDLK_RSHIFT, Input::shift, 1}};
  for (const Case& c : cases) {
    key(SDL_KEYDOWN, c.key);
    router().pump();
    EXPECT_EQ(input().held(c.control), c.value) << SDL_GetKeyName(c.key) << " " << c.control;
    key(SDL_KEYUP, c.key);
    router().pump();
    EXPECT_EQ(input().held(c.control), 0.0f) << SDL_GetKeyName(c.key) << " " << c.control << " after release";
  }
}

TEST_F(InputRouterTest, OppositeLeanKeysCancelAndOneReleaseLeavesTheOther) {
  // Both keys are down together: -1 and 1 add up to 0. Letting go of left leaves the 1 of the
  // right key, without it being pressed again.
  key(SDL_KEYDOWN, SDLK_LEFT);
  key(SDL_KEYDOWN, SDLK_RIGHT);
  router().pump();
  EXPECT_EQ(input().held(Input::lean), 0.0f);
  key(SDL_KEYUP, SDLK_LEFT);
  router().pump();
  EXPECT_EQ(input().held(Input::lean), 1.0f);
}

TEST_F(InputRouterTest, KeysGoDownByNameForOneFrame) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  };
  // SDLK_AC_BACK is the back key of Android and arrives under the same name as Escape, so a game
  // has one name to ask for.
  for (const Case& c : {Case{SDLK_ESCAPE, "escape"}, Case{SDLK_k, "k"}, Case{SDLK_AC_BACK, "escape"}, Case{SDLK_F5, "f5"}}) {
    tap(c.key);
    // The release was pumped along with the press, yet the key counts as down for this whole
    // frame; the next frame clears it.
    pumpAndFrame();
    EXPECT_TRUE(input().keyDown(c.name)) << c.name;
    pumpAndFrame();
    EXPECT_FALSE(input().keyDown(c.name)) << c.name << " in the next frame";
  }
}

TEST_F(InputRouterTest, WindowKeysAndQuitGoToTheWindowLoop) {
  tap(SDLK_F11);
  tap(SDLK_F3);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // One pump collects all three requests in a single result. The window keys are used up there, so
  // F11 does not reach the game's input.
  const InputRouter::WindowRequests r = pumpAndFrame();
  EXPECT_TRUE(r.toggleFullscreen);
  EXPECT_TRUE(r.toggleOverlay);
  EXPECT_TRUE(r.quit);
  EXPECT_FALSE(input().keyDown("f11"));
}

TEST_F(InputRouterTest, MouseClickHitsTheTopmostButtonUnderThePointer) {
  ClickCounter& below = button("Below", 100, 100, 200, 100);
  ClickCounter& above = button("Above", 150, 120, 200, 100);
  // Reference (200, 150) is window (200, 640 - 150): inside both; "Above" was made later, so on top.
  mouse(SDL_MOUSEBUTTONDOWN, 200, 490);
  // The release is two pixels off in each direction, which is still a click.
  mouse(SDL_MOUSEBUTTONUP, 202, 488);
  router().pump();
  EXPECT_EQ(above.hits, 1);
  EXPECT_EQ(below.hits, 0);
  // Only "Below" is under reference (110, 110).
  mouse(SDL_MOUSEBUTTONDOWN, 110, 530);
  mouse(SDL_MOUSEBUTTONUP, 110, 530);
  router().pump();
  EXPECT_EQ(below.hits, 1);
  EXPECT_EQ(above.hits, 1);
}

TEST_F(InputRouterTest, PanelOverAButtonBlocksItsClicks) {
  ClickCounter& c = button("Play", 100, 100, 200, 100);
  Object& overlay = h.element("Loading", 0, 0, 960, 640);
  // The image has no button, yet it covers the one below: the press stops at the topmost element
  // and is not passed down.
  overlay.addComponent<Image>();
  mouse(SDL_MOUSEBUTTONDOWN, 200, 490);
  mouse(SDL_MOUSEBUTTONUP, 200, 490);
  router().pump();
  EXPECT_EQ(c.hits, 0);
  overlay.setActive(false);
  mouse(SDL_MOUSEBUTTONDOWN, 200, 490);
  mouse(SDL_MOUSEBUTTONUP, 200, 490);
  router().pump();
  EXPECT_EQ(c.hits, 1);
}

TEST_F(InputRouterTest, ClickOnAChildGoesToItsButtonButNotWhenNotInteractable) {
  ClickCounter& c = button("Play", 100, 100, 200, 100);
  // Placed relative to its parent, the label covers 120 to 170 on both axes, so a press at (130,
  // 130) lands on the text and is passed up to the button that holds it.
  Object& label = h.element("Label", 20, 20, 50, 50, &c.object());
  label.addComponent<Text>().text = "Play";
  mouse(SDL_MOUSEBUTTONDOWN, 130, 640 - 130);
  mouse(SDL_MOUSEBUTTONUP, 130, 640 - 130);
  router().pump();
  EXPECT_EQ(c.hits, 1);
  // A button that is not interactable ignores the same press, so the count stays at 1.
  c.object().getComponent<Button>()->interactable = false;
  mouse(SDL_MOUSEBUTTONDOWN, 130, 640 - 130);
  mouse(SDL_MOUSEBUTTONUP, 130, 640 - 130);
  router().pump();
  EXPECT_EQ(c.hits, 1);
}

TEST_F(InputRouterTest, ReleasingAwayFromThePressedButtonDoesNotClick) {
  ClickCounter& a = button("A", 100, 100, 50, 50);
  ClickCounter& b = button("B", 160, 100, 50, 50);
  mouse(SDL_MOUSEBUTTONDOWN, 125, 640 - 125);
  mouse(SDL_MOUSEBUTTONUP, 170, 640 - 125);  // 45 px away: a drag, and over another button
  router().pump();
  EXPECT_EQ(a.hits, 0);
  EXPECT_EQ(b.hits, 0);
}

TEST_F(InputRouterTest, DragsGoToTheTouchGesturesAsSwipeStartSwipeAndEnd) {
  // The button fills the canvas, so each drag starts and ends on it; the check for no hits at the
  // end shows that a drag is not a click even then.
  ClickCounter& c = button("Carousel", 0, 0, 960, 640);
  recordGestures();
  struct Case {
    int dx, dy;  // window pixels, y down
    const char* direction;
  };
  // The larger part of the movement names the direction: (-200, 10) is Left. With equal parts, as
  // in (120, 120), it is Other.
  for (const Case& s : {Case{-200, 10, "Left"}, Case{200, -30, "Right"}, Case{20, -150, "Up"}, Case{-10, 150, "Down"},
                        Case{120, 120, "Other"}}) {
    gestures.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
    mouse(SDL_MOUSEMOTION, 480 + s.dx / 2, 320 + s.dy / 2);  // already past the threshold: the start
    mouse(SDL_MOUSEMOTION, 480 + s.dx, 320 + s.dy);
    mouse(SDL_MOUSEBUTTONUP, 480 + s.dx, 320 + s.dy);
    // Pumping only gathers the gestures; the listeners run at the end of the frame, which is why
    // nothing has been recorded yet.
    router().pump();
    EXPECT_TRUE(gestures.empty()) << "handed out at the end of the frame";
    h.frame0();
    // Reference pixels count y upwards from the bottom of the 640 high canvas.
    const std::string half = fmt::format("{},{}", 480 + s.dx / 2, 320 - s.dy / 2);
    const std::string end = fmt::format("{},{}", 480 + s.dx, 320 - s.dy);
    EXPECT_EQ(gestures, (std::vector<std::string>{fmt::format("start {} {}", s.direction, half),
                                                  fmt::format("swipe {} {}", s.direction, end),
                                                  fmt::format("end {} {}", s.direction, end)}))
        << s.dx << "," << s.dy;
    // The drag is not queued in Input as well, where the gesture service would hand it out again.
    EXPECT_TRUE(input().swipes().empty()) << s.dx << "," << s.dy;
  }
  // One more frame without input must not hand out the last drag again.
  h.frame0();
  EXPECT_EQ(gestures.size(), 3u) << "each drag is notified once";
  EXPECT_EQ(c.hits, 0);
}

TEST_F(InputRouterTest, ClicksAndShortWigglesNotifyNoGesture) {
  ClickCounter& c = button("Play", 100, 100, 200, 100);
  recordGestures();
  mouse(SDL_MOUSEBUTTONDOWN, 200, 490);
  // About 22 pixels from the press. The 45 pixel release of the earlier test counts as a drag, so
  // the threshold lies between the two.
  mouse(SDL_MOUSEMOTION, 220, 480);  // within the threshold: still a click
  mouse(SDL_MOUSEBUTTONUP, 210, 485);
  pumpAndFrame();
  EXPECT_EQ(c.hits, 1);
  EXPECT_TRUE(gestures.empty());
  // Moving the mouse without a button held is no drag.
  mouse(SDL_MOUSEMOTION, 200, 490);
  mouse(SDL_MOUSEMOTION, 700, 100);
  pumpAndFrame();
  EXPECT_TRUE(gestures.empty());
}

TEST_F(InputRouterTest, LosingTheWindowFocusCancelsAHeldDrag) {
  ClickCounter& c = button("Carousel", 0, 0, 960, 640);
  recordGestures();
  mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
  mouse(SDL_MOUSEMOTION, 380, 320);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Queued between the two moves, so the router meets the loss of focus in the middle of the drag,
  // after its start was noted.
  push(focus);
  mouse(SDL_MOUSEMOTION, 280, 320);
  mouse(SDL_MOUSEBUTTONUP, 280, 320);
  pumpAndFrame();
  // The start was already gathered and is still notified, but a cancelled drag gets neither a
  // swipe nor an end. The later move and release belong to no press.
  EXPECT_EQ(gestures, (std::vector<std::string>{"start Left 380,320"}));
  EXPECT_EQ(c.hits, 0);
  // The next press starts afresh.
  mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
  mouse(SDL_MOUSEBUTTONUP, 480, 320);
  pumpAndFrame();
  EXPECT_EQ(c.hits, 1);
}

TEST_F(InputRouterTest, TouchTapClicksAndTouchFlickSwipes) {
  ClickCounter& c = button("Play", 100, 100, 200, 100);
  recordGestures();
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  // Fractions of the window again: (200, 490) in window pixels is reference (200, 150), inside the
  // button.
  e.tfinger.x = 200.0f / 960;
  e.tfinger.y = 490.0f / 640;
  push(e);
  e.type = SDL_FINGERUP;
  push(e);
  pumpAndFrame();
  EXPECT_EQ(c.hits, 1);
  EXPECT_TRUE(gestures.empty());
  // A flick: down and up with no move between, across the button.
  e.type = SDL_FINGERDOWN;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;
  push(e);
  e.type = SDL_FINGERUP;
  // Goes from reference (240, 160) to (120, 160), both on the button. No move event told of the
  // 120 pixels, so the release has to bring start, swipe and end at once, all with its own
  // position, and must not click.
  e.tfinger.x = 0.125f;
  push(e);
  pumpAndFrame();
  EXPECT_EQ(gestures, (std::vector<std::string>{"start Left 120,160", "swipe Left 120,160", "end Left 120,160"}));
  EXPECT_TRUE(input().swipes().empty());
  EXPECT_EQ(c.hits, 1);
}

TEST_F(InputRouterTest, ControllerSticksAndTriggersHoldControlsOutsideTheDeadZone) {
  struct Case {
    Uint8 axis;
    Sint16 value;
    const char* control;
    float expected;
  };
  // The cases run in order on one controller and build on each other: an axis keeps its value
  // until it is moved again. The right trigger is let go before the stick takes over the throttle.
  // 16384 of 32767 is half a press, 3000 is within the dead zone and reads 0, and a stick pushed
  // up is negative in SDL and means throttle.
  const Case cases[] = {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, Input::throttle, 1.0f},
                        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, Input::brake, 0.5f},
                        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, Input::brake, 0.0f},
                        {SDL_CONTROLLER_AXIS_LEFTX, -32767, Input::lean, -1.0f},
                        {SDL_CONTROLLER_AXIS_LEFTX, 3000, Input::lean, 0.0f},
                        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, Input::throttle, 0.0f},
                        {SDL_CONTROLLER_AXIS_LEFTY, -32767, Input::throttle, 1.0f},
                        {SDL_CONTROLLER_AXIS_LEFTY, 32767, Input::brake, 1.0f},
                        {SDL_CONTROLLER_AXIS_LEFTY, 32767, Input::throttle, 0.0f},
                        {SDL_CONTROLLER_AXIS_LEFTY, 0, Input::brake, 0.0f}};
  for (const Case& c : cases) {
    axis(c.axis, c.value);
    router().pump();
    EXPECT_NEAR(input().held(c.control), c.expected, 0.01) << c.control << " at " << c.value;
  }
}

TEST_F(InputRouterTest, ControllerXAndRightShoulderHoldTheMotorbikesSwitchesWhileDown) {
  struct Case {
    Uint8 button;
    const char* control;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_X, Input::handbrake}, Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Input::shift}}) {
    // The press and the release are pumped apart, since a control held and let go within one pump
    // could not be seen held.
    padButton(c.button, true);
    router().pump();
    EXPECT_EQ(input().held(c.control), 1.0f) << c.control;
    padButton(c.button, false);
    router().pump();
    EXPECT_EQ(input().held(c.control), 0.0f) << c.control << " after release";
  }
  // A hold button holds a switch as well.
  HoldButton& brake = holdButton("HandBrake", 20, 20, 140, 120, Input::handbrake, 1);
  mouseAt(SDL_MOUSEBUTTONDOWN, 80, 80);
  EXPECT_TRUE(brake.held());
  EXPECT_EQ(input().held(Input::handbrake), 1.0f);
  mouseAt(SDL_MOUSEBUTTONUP, 80, 80);
  EXPECT_EQ(input().held(Input::handbrake), 0.0f);
}

TEST_F(InputRouterTest, ControllerMovesTheFocusClicksWithAAndGoesBackWithB) {
  ClickCounter& left = button("Left", 100, 100, 100, 100);
  ClickCounter& right = button("Right", 400, 100, 100, 100);
  button("Locked", 700, 100, 100, 100, false);
  pad(SDL_CONTROLLER_BUTTON_A);  // the first press picks a button
  router().pump();
  EXPECT_EQ(router().focused(), left.object().getComponent<Button>());
  EXPECT_EQ(left.hits, 0);
  // Both presses are in one pump and are handled in order: the focus moves to the right button
  // first, so A clicks that one.
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad(SDL_CONTROLLER_BUTTON_A);
  router().pump();
  EXPECT_EQ(right.hits, 1);
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the locked button cannot take the focus
  router().pump();
  EXPECT_EQ(router().focused(), right.object().getComponent<Button>());
  pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad(SDL_CONTROLLER_BUTTON_A);
  pad(SDL_CONTROLLER_BUTTON_B);
  // The clicks would need no frame, but B arrives as the key "escape", and that goes down only in
  // a frame.
  pumpAndFrame();
  EXPECT_EQ(left.hits, 1);
  EXPECT_TRUE(input().keyDown("escape"));
}

TEST_F(InputRouterTest, EnterClicksTheFocusedButtonAndTabMovesOn) {
  ClickCounter& a = button("A", 100, 100, 100, 100);
  ClickCounter& b = button("B", 400, 100, 100, 100);
  // Tab with nothing focused picks the first button and Return clicks it; the second Tab moves on
  // to B, which Space clicks just as Return would.
  tap(SDLK_TAB);
  tap(SDLK_RETURN);
  tap(SDLK_TAB);
  tap(SDLK_SPACE);
  router().pump();
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 1);
  // The modifier travels inside the key event, so no press of the Shift key itself is needed.
  tap(SDLK_TAB, KMOD_LSHIFT);
  tap(SDLK_RETURN);
  router().pump();
  EXPECT_EQ(a.hits, 2);
}

TEST_F(InputRouterTest, OpenInterstitialTakesClicksAndItsCloseButtonClosesIt) {
  ClickCounter& c = button("Play", 0, 0, 960, 640);
  auto& ads = h.engine().service<AdmobAds>();
  auto ad = ads.createInterstitial("unit");
  // An ad has to be loaded before it can be shown. Here it is open right after show(), with no
  // frame in between.
  ad->loadAd(AdRequest());
  ad->show();
  ASSERT_TRUE(ad->isOpen());
  recordGestures();
  mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
  mouse(SDL_MOUSEBUTTONUP, 480, 320);
  router().pump();
  EXPECT_EQ(c.hits, 0);
  EXPECT_TRUE(ad->isOpen());
  // Nor does a drag across the ad swipe what lies under it.
  mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
  mouse(SDL_MOUSEMOTION, 200, 320);
  mouse(SDL_MOUSEBUTTONUP, 200, 320);
  // The frame is needed for the check to mean anything, as gestures are handed out only at its
  // end.
  pumpAndFrame();
  EXPECT_TRUE(gestures.empty());
  EXPECT_TRUE(ad->isOpen());
  // The close button sits in the top-right corner of the canvas.
  mouse(SDL_MOUSEBUTTONDOWN, 960 - 40, 40);
  mouse(SDL_MOUSEBUTTONUP, 960 - 40, 40);
  router().pump();
  EXPECT_FALSE(ad->isOpen());
  // The same press that the ad took at the start reaches the button now that the ad is gone.
  mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
  mouse(SDL_MOUSEBUTTONUP, 480, 320);
  router().pump();
  EXPECT_EQ(c.hits, 1);
}

TEST_F(InputRouterTest, KeysAndGamepadReachOnlyThePopupsButtonsWhileItIsOpen) {
  ClickCounter& play = button("Play", 100, 100, 200, 80);
  button("Settings", 400, 100, 200, 80);
  // Puts the focus on Play before the popup opens, so that the router is left with a focused
  // button that gets covered.
  tap(SDLK_TAB);
  router().pump();
  ASSERT_EQ(router().focused(), play.object().getComponent<Button>());
  // A popup opens over them: its backdrop covers the screen, its two buttons sit on it.
  Object& popup = h.element("Popup", 0, 0, 960, 640);
  popup.addComponent<Image>().color = {0, 0, 0, 0.6f};
  // Built as children of the popup, so they lie above its backdrop and disappear with it. The
  // popup starts at (0, 0), so x is also the place on the canvas.
  auto popupButton = [&](const std::string& name, float x) -> ClickCounter& {
    Object& o = h.element(name, x, 200, 200, 80, &popup);
    ClickCounter& c = o.addComponent<ClickCounter>();
    o.addComponent<Button>().onClick.bindings.push_back({Ref<Object>(&o), "ClickCounter", "Hit", {}});
    return c;
  };
  ClickCounter& stay = popupButton("Stay", 250);
  ClickCounter& quit = popupButton("Quit", 510);
  // The press that would have clicked the covered button moves the focus onto the popup instead.
  tap(SDLK_RETURN);
  router().pump();
  EXPECT_EQ(play.hits, 0) << "a button under the popup cannot be pressed";
  EXPECT_EQ(router().focused(), stay.object().getComponent<Button>());
  // Tab and the d-pad go round the popup's buttons only.
  std::vector<const Button*> visited;
  for (int i = 0; i < 4; ++i) {
    // Pumped one at a time, because the focus has to be read after every step. It starts on Stay,
    // so four steps give Quit, Stay, Quit, Stay.
    tap(SDLK_TAB);
    router().pump();
    visited.push_back(router().focused());
  }
  const Button* stayButton = stay.object().getComponent<Button>();
  const Button* quitButton = quit.object().getComponent<Button>();
  EXPECT_EQ(visited, (std::vector<const Button*>{quitButton, stayButton, quitButton, stayButton}));
  // The focus is back on Stay here and down leaves it there, so right reaches Quit and A clicks
  // it.
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // nothing of the popup's lies that way
  pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad(SDL_CONTROLLER_BUTTON_A);
  router().pump();
  EXPECT_EQ(quit.hits, 1);
  EXPECT_EQ(stay.hits, 0);
  // Once it closes, the buttons under it are in reach again.
  popup.setActive(false);
  // The focus was on the popup's Quit. The first Return only moves it to Play, the second clicks;
  // had both clicked, there would be two hits.
  tap(SDLK_RETURN);
  tap(SDLK_RETURN);
  router().pump();
  EXPECT_EQ(play.hits, 1);
}

TEST_F(InputRouterTest, TheBackKeyClosesAnOpenFullScreenAdAndNothingBehindIt) {
  auto& ads = h.engine().service<AdmobAds>();
  auto ad = ads.createInterstitial("unit");
  ad->loadAd(AdRequest());
  ad->show();
  ASSERT_TRUE(ad->isOpen());
  int told = 0;  // the run recorder writes down each closed ad
  router().adClosed.add([&] { ++told; });
  // Two rounds, first with Escape, then with the gamepad's B. The value doubles as the count of
  // ads closed before the round, hence told being back + 1 after it.
  for (Uint8 back : {Uint8(0), Uint8(1)}) {
    SCOPED_TRACE(back ? "gamepad B" : "Escape");
    if (back) {
      ad->loadAd(AdRequest());  // an interstitial shows once a load
      ad->show();
      ASSERT_TRUE(ad->isOpen());
      pad(SDL_CONTROLLER_BUTTON_B);
    } else {
      tap(SDLK_ESCAPE);
    }
    // The frame would make "escape" go down if the router had passed it on, so the check below
    // needs it.
    pumpAndFrame();
    EXPECT_FALSE(ad->isOpen()) << "the back key dismisses the ad";
    EXPECT_FALSE(input().keyDown("escape")) << "and goes no further";
    EXPECT_EQ(told, back + 1);
  }
  tap(SDLK_ESCAPE);
  pumpAndFrame();
  EXPECT_TRUE(input().keyDown("escape")) << "without an ad it is the game's back key";
}

// ---- hold buttons ----

TEST_F(InputRouterTest, MouseHoldsAHoldButtonUntilReleasedEvenOffItAndItIsNoClickNorSwipe) {
  // Lies under everything else and fills the canvas, so a press or release that slipped past the
  // hold button would show up as a hit.
  ClickCounter& under = button("Pedals", 0, 0, 960, 640);
  HoldButton& gas = holdButton("Gas", 800, 20, 140, 120, Input::throttle, 1);
  recordGestures();
  // Handed straight to the router, so the hold shows at once, without a pump or a frame.
  mouseAt(SDL_MOUSEBUTTONDOWN, 870, 80);
  EXPECT_EQ(input().held(Input::throttle), 1.0f);
  EXPECT_TRUE(gas.held());
  EXPECT_EQ(gas.object().getComponent<Image>()->color, Color(0.25f, 0.5f, 0.25f, 1.0f)) << "drawn pressed";
  // The thumb drifts far off the button: the gas stays on, and the drift is no swipe.
  mouseAt(SDL_MOUSEMOTION, 600, 300);
  mouseAt(SDL_MOUSEMOTION, 300, 300);
  // Runs the hand-out of gestures while the mouse is still down; a drift taken for a swipe would
  // be recorded here.
  h.frame0();
  EXPECT_EQ(input().held(Input::throttle), 1.0f);
  mouseAt(SDL_MOUSEBUTTONUP, 300, 300);
  h.frame0();
  EXPECT_EQ(input().held(Input::throttle), 0.0f);
  EXPECT_FALSE(gas.held());
  EXPECT_EQ(gas.object().getComponent<Image>()->color, Color(0.5f, 1.0f, 0.5f, 1.0f)) << "its own colour is back";
  EXPECT_EQ(under.hits, 0);
  EXPECT_TRUE(gestures.empty());
  // A release on the button itself is no click either, also when the hold button sits inside a Button.
  Object& inner = h.element("Inner", 10, 10, 50, 50, &under.object());
  inner.addComponent<Image>();
  // A press on a button's child normally goes to that button; the hold button takes it first. Its
  // value is left at the default, which holds the brake at 1.
  inner.addComponent<HoldButton>().control = Input::brake;
  mouseAt(SDL_MOUSEBUTTONDOWN, 30, 30);
  EXPECT_EQ(input().held(Input::brake), 1.0f);
  mouseAt(SDL_MOUSEBUTTONUP, 30, 30);
  EXPECT_EQ(input().held(Input::brake), 0.0f);
  EXPECT_EQ(under.hits, 0);
  // Beside them the Button still clicks.
  mouseAt(SDL_MOUSEBUTTONDOWN, 400, 400);
  mouseAt(SDL_MOUSEBUTTONUP, 400, 400);
  EXPECT_EQ(under.hits, 1);
}

TEST_F(InputRouterTest, TwoFingersHoldGasAndLeanTogetherWhileAThirdTaps) {
  ClickCounter& pause = button("Pause", 440, 560, 80, 60);
  HoldButton& gas = holdButton("Gas", 800, 20, 140, 120, Input::throttle, 1);
  HoldButton& lean = holdButton("LeanBack", 20, 20, 140, 120, Input::lean, -1);
  // A label on the button takes the touch for it, as a button's children do.
  h.element("Label", 10, 10, 40, 40, &lean.object()).addComponent<Text>().text = "<";
  // Each finger's press is kept under its own id, so three of them can be down without mixing up
  // their targets.
  finger(SDL_FINGERDOWN, 1, 870, 80);
  finger(SDL_FINGERDOWN, 2, 40, 40);
  EXPECT_EQ(input().held(Input::throttle), 1.0f);
  EXPECT_EQ(input().held(Input::lean), -1.0f);
  EXPECT_TRUE(gas.held());
  EXPECT_TRUE(lean.held());
  // A third finger taps pause while both are held; the held fingers' moves do not disturb it.
  finger(SDL_FINGERDOWN, 3, 480, 590);
  // x 700 is off the gas button, which begins at 800. The hold belongs to the finger and not to
  // the place, so it goes on.
  finger(SDL_FINGERMOTION, 1, 700, 80);
  finger(SDL_FINGERUP, 3, 480, 590);
  EXPECT_EQ(pause.hits, 1);
  EXPECT_EQ(input().held(Input::throttle), 1.0f);
  // Let go far from the lean button, and lean still ends: the finger's id finds the button, not
  // its position.
  finger(SDL_FINGERUP, 2, 300, 300);
  EXPECT_EQ(input().held(Input::lean), 0.0f);
  EXPECT_EQ(input().held(Input::throttle), 1.0f) << "each finger lets go of its own button";
  finger(SDL_FINGERUP, 1, 700, 80);
  EXPECT_EQ(input().held(Input::throttle), 0.0f);
  EXPECT_FALSE(gas.held());
  EXPECT_FALSE(lean.held());
}

TEST_F(InputRouterTest, OfTwoHoldButtonsOnOneControlTheLastPressedWins) {
  holdButton("Left", 20, 20, 140, 120, Input::lean, -1);
  holdButton("Right", 800, 20, 140, 120, Input::lean, 1);
  struct Step {
    SDL_EventType type;
    SDL_FingerID finger;
    float x;
    float lean;  // after the step
  };
  // Covers both orders of letting go. When the newer press ends, the value falls back to the older
  // one, from 1 to -1; when the older one ends first, the newer value stays.
  const Step steps[] = {
      {SDL_FINGERDOWN, 1, 80, -1}, {SDL_FINGERDOWN, 2, 870, 1},  // right pressed last
      {SDL_FINGERUP, 2, 870, -1},                                // the left one still holds
      {SDL_FINGERDOWN, 2, 870, 1}, {SDL_FINGERUP, 1, 80, 1},     // letting go of the older one changes nothing
      {SDL_FINGERUP, 2, 870, 0},
  };
  int i = 0;
  for (const Step& s : steps) {
    finger(s.type, s.finger, s.x, 80);
    EXPECT_EQ(input().held(Input::lean), s.lean) << "step " << i++;
  }
  // Two fingers on one button: it is held until both let go.
  finger(SDL_FINGERDOWN, 1, 60, 60);
  finger(SDL_FINGERDOWN, 2, 100, 100);
  finger(SDL_FINGERUP, 1, 60, 60);
  EXPECT_EQ(input().held(Input::lean), -1.0f);
  finger(SDL_FINGERUP, 2, 100, 100);
  EXPECT_EQ(input().held(Input::lean), 0.0f);
}

TEST_F(InputRouterTest, FocusLossDisablingDeactivationAndDestructionReleaseAHold) {
  struct Case {
    const char* what;
    std::function<void(HoldButton&)> act;
  };
  // Each act takes the hold away in another way while the mouse button stays down. The destroyed
  // case runs a frame too, so that the object is gone before the checks.
  const Case cases[] = {
      {"focus lost", [this](HoldButton&) { focusLost(); }},
      {"disabled", [](HoldButton& b) { b.setEnabled(false); }},
      {"deactivated", [](HoldButton& b) { b.object().setActive(false); }},
      {"parent deactivated", [](HoldButton& b) { b.object().parent()->setActive(false); }},
      {"destroyed",
       [this](HoldButton& b) {
         h.engine().destroy(b.object());
         h.frame0();
       }},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since an act may leave the button or its parent switched off or
    // destroyed.
    Object& hud = h.element("Hud", 0, 0, 960, 200);
    HoldButton& gas = holdButton("Gas", 800, 20, 140, 120, Input::throttle, 1, &hud);
    // Becomes null once the button is destroyed. The plain reference must not be used after the
    // act, so the checks below go through this one.
    Ref<HoldButton> ref(&gas);
    mouseAt(SDL_MOUSEBUTTONDOWN, 870, 80);
    ASSERT_EQ(input().held(Input::throttle), 1.0f) << c.what;
    c.act(gas);
    EXPECT_EQ(input().held(Input::throttle), 0.0f) << c.what;
    if (HoldButton* b = ref.get()) {
      EXPECT_FALSE(b->held()) << c.what;
      EXPECT_EQ(b->object().getComponent<Image>()->color, Color(0.5f, 1.0f, 0.5f, 1.0f)) << c.what;
      // Back on, it is not held again: the press was lost.
      b->setEnabled(true);
      b->object().setActive(true);
      hud.setActive(true);
      EXPECT_EQ(input().held(Input::throttle), 0.0f) << c.what;
    }
    // The late release has no hold left to end. It also finishes the press, so the next case
    // starts with the mouse up.
    mouseAt(SDL_MOUSEBUTTONUP, 870, 80);
    EXPECT_EQ(input().held(Input::throttle), 0.0f) << c.what;
    h.engine().destroy(hud);
    h.frame0();
  }
}

TEST_F(InputRouterTest, KeysAndHoldButtonsShareAControl) {
  holdButton("LeanBack", 20, 20, 140, 120, Input::lean, -1);
  keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  EXPECT_EQ(input().held(Input::lean), 1.0f);
  // While the on-screen button holds the control, its value stands; the key's returns after.
  mouseAt(SDL_MOUSEBUTTONDOWN, 80, 80);
  EXPECT_EQ(input().held(Input::lean), -1.0f);
  EXPECT_EQ(input().held(Input::steer), 1.0f) << "a lean button holds lean only";
  mouseAt(SDL_MOUSEBUTTONUP, 80, 80);
  EXPECT_EQ(input().held(Input::lean), 1.0f);
  // Letting go of the key leaves the button's hold alone.
  mouseAt(SDL_MOUSEBUTTONDOWN, 80, 80);
  // The key is let go while the button overrides it. That is remembered: when the button is
  // released as well, lean drops to 0 and not back to the key's 1.
  keyEvent(SDL_KEYUP, SDLK_RIGHT);
  EXPECT_EQ(input().held(Input::lean), -1.0f);
  mouseAt(SDL_MOUSEBUTTONUP, 80, 80);
  EXPECT_EQ(input().held(Input::lean), 0.0f);
}

TEST_F(InputRouterTest, AHoldButtonOnAnUnknownControlHoldsNothingAndSaysWhy) {
  ClickCounter& under = button("Under", 0, 0, 960, 640);
  // "pedal" is not one of the input's held controls. The press is refused as a hold, yet it is
  // still used up and does not fall through to the button beneath.
  HoldButton& odd = holdButton("Odd", 20, 20, 140, 120, "pedal", 1);
  mouseAt(SDL_MOUSEBUTTONDOWN, 80, 80);
  EXPECT_FALSE(odd.held());
  mouseAt(SDL_MOUSEBUTTONUP, 80, 80);
  EXPECT_EQ(input().held("pedal"), 0.0f);
  EXPECT_EQ(under.hits, 0) << "the press is still the hold button's";
  // Looks for the exact line anywhere in the log, as other lines may come before or after it.
  EXPECT_NE(std::find(h.log().begin(), h.log().end(),
                      "HoldButton \"Odd\": \"pedal\" is not a held control (throttle, brake, lean, steer, handbrake or shift)"),
            h.log().end());
}

TEST_F(InputRouterTest, AnOpenFullScreenAdTakesPressesOnHoldButtons) {
  holdButton("Gas", 800, 20, 140, 120, Input::throttle, 1);
  auto ad = h.engine().service<AdmobAds>().createInterstitial("unit");
  ad->loadAd(AdRequest());
  ad->show();
  ASSERT_TRUE(ad->isOpen());
  // On the gas button, but the open ad is asked first. The point is far from the ad's close button
  // in the top-right corner, so the ad stays open as well.
  finger(SDL_FINGERDOWN, 1, 870, 80);
  EXPECT_EQ(input().held(Input::throttle), 0.0f);
  finger(SDL_FINGERUP, 1, 870, 80);
  EXPECT_TRUE(ad->isOpen());
}

}  // namespace
}  // namespace platform::tests
