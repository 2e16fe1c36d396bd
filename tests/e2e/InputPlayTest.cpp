// Playing through SDL's event queue and the input service as the window feeds them. A whole round on
// a gamepad alone: consent, the menu, the carousel and the grid by d-pad and A (A also closes the
// full-screen ads on the way), level 1 on the right trigger to the flag, and back to the menu. And a
// level on a touch screen: a tap on the briefing's OK, a finger held on the HUD's Gas pedal.
#include <cmath>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputRouter.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicles/PlaneController.h"

namespace {

using platform::Vec2;

class InputPlayTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    engine_ = &run_.engine();
    engine_->log().addListener([this](std::string_view line) {
      if (line == "UiComplete") ++completions_;
    });
    router().setWindowSize(960, 640);
  }

  platform::InputRouter& router() { return engine_->service<platform::InputRouter>(); }

  /// One frame the way the window runs it: the events first, then the engine.
  void frame() {
    router().pump();
    run_.frames(1);
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) frame();
  }

  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void pad(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = SDL_PRESSED;
    push(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.state = SDL_RELEASED;
    push(e);
    frame();
  }
  /// A finger on the touch screen at reference pixel `at` (origin bottom-left), as SDL reports it:
  /// normalised window coordinates, y down.
  void finger(SDL_EventType type, SDL_FingerID id, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / 960.0f;
    e.tfinger.y = 1.0f - at.y / 640.0f;
    push(e);
  }
  Vec2 centreOf(const std::string& path) {
    platform::Object* o = engine_->findByName(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {0, 0};
    const platform::UiRect::Rect r = o->getComponent<platform::UiRect>()->rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  void trigger(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    push(e);
  }

  bool fullScreenAdOpen() {
    for (const platform::AdPanel& p : platform::adPanels(*engine_))
      if (p.fullScreen) return true;
    return false;
  }

  static Vec2 centre(const platform::Button& b) {
    const platform::UiRect::Rect r = b.object().getComponent<platform::UiRect>()->rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  /// Closes any full-screen ad with A, then walks the focus with the d-pad towards the button at
  /// `path` (the larger of the two distances first) and presses A on it.
  void choose(const std::string& path) {
    for (int i = 0; i < 4 && fullScreenAdOpen(); ++i) pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_FALSE(fullScreenAdOpen());
    platform::Object* o = engine_->findByName(path);
    ASSERT_NE(o, nullptr) << path;
    platform::Button* target = o->getComponent<platform::Button>();
    ASSERT_NE(target, nullptr) << path;
    for (int i = 0; i < 30 && router().focused() != target; ++i) {
      const platform::Button* at = router().focused();
      if (!at) {
        pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        continue;
      }
      const Vec2 d = centre(*target) - centre(*at);
      if (std::abs(d.x) > std::abs(d.y)) pad(d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      else pad(d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    ASSERT_EQ(router().focused(), target) << "the d-pad does not reach " << path;
    pad(SDL_CONTROLLER_BUTTON_A);
  }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(),
                                    .build = platform::BuildSettings::load(TORVANE_TEST_DIR "/../content"),
                                    .keepLog = false}};
  platform::Engine* engine_ = nullptr;
  int completions_ = 0;
};

TEST_F(InputPlayTest, ConsentMenuCarouselGridALevelToTheFlagAndBackToTheMenu) {
  ASSERT_TRUE(engine_->openFirstScene("NewMainMenu"));
  frame();
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Consent/ConsentDialog/Window/No"));
  seconds(5.5);  // the splash
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/MMPanel/PlayButton"));
  seconds(5.5);  // to the carousel
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton"));
  seconds(2.5);  // to the grid
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/TransportMissionPanel/Level1"));
  seconds(3);
  ASSERT_EQ(engine_->scenes().activeName(), "1");

  ASSERT_NO_FATAL_FAILURE(choose("Canvas/briefPanel/OK"));
  seconds(10);  // the first start's control tutorial
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  for (int i = 0; i < 60 * 30 && completions_ == 0; ++i) frame();
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_EQ(completions_, 1) << "the right trigger drives the car to the flag";

  seconds(1);  // the completion screen's interstitial comes up on the next frame
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/LevelCompleteP/Menu"));
  seconds(3);
  EXPECT_EQ(engine_->scenes().activeName(), "NewMainMenu");
}

TEST_F(InputPlayTest, ATapStartsTheLevelAndAFingerHeldOnGasDrivesToTheFlag) {
  ASSERT_TRUE(engine_->openFirstScene("1"));
  frame();
  const Vec2 ok = centreOf("Canvas/briefPanel/OK");
  finger(SDL_FINGERDOWN, 1, ok);
  frame();
  finger(SDL_FINGERUP, 1, ok);
  seconds(10);  // the first start's control tutorial
  const Vec2 gas = centreOf("Canvas/InGameUI/CarControls/Gas");
  finger(SDL_FINGERDOWN, 2, gas);
  for (int i = 0; i < 60 * 30 && completions_ == 0; ++i) frame();
  EXPECT_EQ(completions_, 1) << "the held Gas pedal drives the car to the flag";
  finger(SDL_FINGERUP, 2, gas);
  frame();
  EXPECT_EQ(engine_->input().held(platform::Input::throttle), 0.0f) << "lifting the finger lets go";
}

TEST_F(InputPlayTest, FingersOnThePlanesHudFlyItThrottleClimbDiveAndBrake) {
  ASSERT_TRUE(engine_->openFirstScene("9"));
  frame();
  const Vec2 ok = centreOf("Canvas/briefPanel/OK");
  finger(SDL_FINGERDOWN, 1, ok);
  frame();
  finger(SDL_FINGERUP, 1, ok);
  seconds(10);  // the first start's control tutorial
  platform::Object* plane = engine_->findByName("Vehicle0");
  ASSERT_NE(plane, nullptr);
  auto* pilot = plane->getComponent<platform::PlaneController>();
  ASSERT_NE(pilot, nullptr);
  const auto noseUp = [&] {
    const float x = plane->transform().eulerAngles().x;
    return -(x > 180 ? x - 360 : x);
  };

  const Vec2 throttle = centreOf("Canvas/InGameUI/CarControls/Gas");
  finger(SDL_FINGERDOWN, 2, throttle);
  seconds(5);
  EXPECT_EQ(pilot->throttle, 1.0f);
  EXPECT_GT(pilot->forwardSpeed(), 20.0f) << "rolling for the take-off";

  const Vec2 climb = centreOf("Canvas/InGameUI/CarControls/LeanBack");
  finger(SDL_FINGERDOWN, 3, climb);
  seconds(0.5);
  EXPECT_EQ(pilot->pitch, 1.0f) << "Climb lifts the nose";
  finger(SDL_FINGERUP, 3, climb);
  seconds(2);
  EXPECT_GT(noseUp(), 5.0f);
  EXPECT_FALSE(pilot->onGround()) << "and the plane takes off";

  const Vec2 dive = centreOf("Canvas/InGameUI/CarControls/LeanForward");
  const float before = noseUp();
  finger(SDL_FINGERDOWN, 3, dive);
  seconds(0.3);
  EXPECT_EQ(pilot->pitch, -1.0f) << "Dive drops it";
  EXPECT_LT(noseUp(), before);
  finger(SDL_FINGERUP, 3, dive);

  finger(SDL_FINGERUP, 2, throttle);
  const Vec2 brake = centreOf("Canvas/InGameUI/CarControls/Brake");
  finger(SDL_FINGERDOWN, 4, brake);
  frame();
  frame();
  EXPECT_EQ(pilot->throttle, 0.0f);
  EXPECT_EQ(pilot->brake, 1.0f) << "Brake opens the air brakes";
  finger(SDL_FINGERUP, 4, brake);
}

}  // namespace
