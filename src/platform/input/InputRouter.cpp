#include "platform/input/InputRouter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/input/BackKey.h"
#include "platform/input/TouchGestures.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/CanvasOverlay.h"

namespace platform {

namespace {
bool isUp(SDL_Keycode k) { return k == SDLK_UP || k == SDLK_w; }
bool isDown(SDL_Keycode k) { return k == SDLK_DOWN || k == SDLK_s; }
bool isLeft(SDL_Keycode k) { return k == SDLK_LEFT || k == SDLK_a; }
bool isRight(SDL_Keycode k) { return k == SDLK_RIGHT || k == SDLK_d; }
bool isHandbrake(SDL_Keycode k) { return k == SDLK_x; }
bool isShift(SDL_Keycode k) { return k == SDLK_LSHIFT || k == SDLK_RSHIFT; }

Vec2 centreOf(const UiRect::Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// Keys and gamepads reach the buttons a pointer could press: usable ones whose centre no later
// element covers. A popup's backdrop so keeps the focus on the popup's own buttons.
bool reachable(const std::vector<CanvasElement>& elements, const CanvasElement& e) {
  if (!e.button || !e.button->clickable()) return false;
  const CanvasElement* top = hitTest(elements, centreOf(e.rect));
  return top && top->clickTarget == e.button;
}

float axisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

InputRouter::InputRouter(Engine& engine) : engine_(engine) {}

InputRouter::~InputRouter() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void InputRouter::setWindowSize(int width, int height) { layout_ = CanvasLayout::fit(width, height); }

InputRouter::WindowRequests InputRouter::pump() {
  WindowRequests r;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, r);
  return r;
}

void InputRouter::handle(const SDL_Event& e, WindowRequests& requests) {
  switch (e.type) {
    case SDL_QUIT: requests.quit = true; break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) requests.toggleFullscreen = true;
      } else if (e.key.keysym.sym == SDLK_F3) {
        if (!e.key.repeat) requests.toggleOverlay = true;
      } else {
        keyDown(e.key);
      }
      break;
    case SDL_KEYUP: keyUp(e.key); break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches arrive as finger events; SDL's mouse copies of them would count twice.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerDown(mousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerUp(mousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        pointerMove(mousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
      pointerDown({e.tfinger.touchId, e.tfinger.fingerId}, {e.tfinger.x * layout_.width, e.tfinger.y * layout_.height});
      break;
    case SDL_FINGERUP:
      pointerUp({e.tfinger.touchId, e.tfinger.fingerId}, {e.tfinger.x * layout_.width, e.tfinger.y * layout_.height});
      break;
    case SDL_FINGERMOTION:
      pointerMove({e.tfinger.touchId, e.tfinger.fingerId}, {e.tfinger.x * layout_.width, e.tfinger.y * layout_.height});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointerCancel();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
          controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        stickX_ = stickY_ = triggerLeft_ = triggerRight_ = 0;
        padHandbrake_ = padShift_ = false;
        applyHeld();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: controllerButton(e.cbutton, true); break;
    case SDL_CONTROLLERBUTTONUP: controllerButton(e.cbutton, false); break;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(e.caxis); break;
    default: break;
  }
  publish();
}

void InputRouter::publish() {
  ButtonFocus& focus = engine_.service<ButtonFocus>();
  focus.pressed = pressed_;
  focus.focused = focused_;
  focus.showFocus = showFocus_;
}

// ---- keys ----

void InputRouter::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  if (isUp(k) || isDown(k) || isLeft(k) || isRight(k) || isHandbrake(k) || isShift(k)) {
    keys_[k] = true;
    applyHeld();
  }
  if (key.repeat) return;
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
    pressBackKey(engine_, [this] { adClosed.notify(); });
  } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
    clickFocused();
  } else if (k == SDLK_TAB) {
    cycleFocus((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
  }
  // Every key also goes down under its own name, so game code can ask for any of them.
  std::string name = SDL_GetKeyName(k);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!name.empty() && name != "escape") engine_.input().pressKey(std::move(name));
}

void InputRouter::keyUp(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  if (keys_.erase(k)) applyHeld();
}

void InputRouter::applyHeld() {
  auto held = [this](bool (*match)(SDL_Keycode)) {
    for (const auto& [k, down] : keys_)
      if (down && match(k)) return true;
    return false;
  };
  // SDL's stick Y grows downwards: pushing up is throttle, pulling down is brake.
  const float throttle = std::max({held(isUp) ? 1.0f : 0.0f, triggerRight_, -stickY_});
  const float brake = std::max({held(isDown) ? 1.0f : 0.0f, triggerLeft_, stickY_});
  float lean = (held(isRight) ? 1.0f : 0.0f) - (held(isLeft) ? 1.0f : 0.0f);
  if (lean == 0.0f) lean = stickX_;
  Input& in = engine_.input();
  auto set = [this, &in](const char* control, float v) {
    // The hold button pressed last on this control gives its value while it is held.
    for (auto it = holds_.rbegin(); it != holds_.rend(); ++it) {
      const HoldButton* b = it->button.get();
      if (b && b->isActiveAndEnabled() && b->control == control) {
        v = b->value;
        break;
      }
    }
    if (v != 0.0f) in.hold(control, v);
    else in.release(control);
  };
  set(Input::throttle, throttle);
  set(Input::brake, brake);
  set(Input::lean, lean);
  set(Input::steer, lean);
  set(Input::handbrake, held(isHandbrake) || padHandbrake_ ? 1.0f : 0.0f);
  set(Input::shift, held(isShift) || padShift_ ? 1.0f : 0.0f);
}

// ---- pointer ----

void InputRouter::pointerDown(PointerId pointer, Vec2 window) {
  const Vec2 p = layout_.toReference(window);
  endHold(pointer);  // a pointer presses once at a time; a missed release must not hold for ever
  const std::vector<OverlayPanel> ads = engine_.service<CanvasOverlay>().panels();
  bool adOpen = false;
  for (const OverlayPanel& ad : ads) adOpen = adOpen || ad.fullScreen;
  if (!adOpen) {
    bool claimed = false;
    if (HoldButton* hold = holdTarget(p, claimed)) startHold(pointer, *hold);
    // A hold press leaves the click path to the other pointers: a finger on the gas does not end
    // the tap another finger is making.
    if (claimed) return;
  }
  pointerStart_ = p;
  clickPointer_ = pointer;
  showFocus_ = false;
  adPressed_ = false;
  pressed_.reset();
  if (adOpen) {
    adPressed_ = true;  // a full-screen ad takes the pointer; only its close button acts
    engine_.service<TouchGestures>().pointerCancel();
    return;
  }
  // Every drag goes to the gesture service, also one that starts on a button (the carousel strip).
  engine_.service<TouchGestures>().pointerDown(p);
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  if (const CanvasElement* hit = hitTest(elements, p); hit && hit->clickTarget && hit->clickTarget->clickable())
    pressed_ = hit->clickTarget;
}

void InputRouter::pointerMove(PointerId pointer, Vec2 window) {
  // A held hold button stays held wherever its pointer goes.
  if (!pointerStart_ || adPressed_ || pointer != clickPointer_) return;
  const Vec2 p = layout_.toReference(window);
  engine_.service<TouchGestures>().pointerMove(p);
  // A press that turns into a drag no longer shows pressed.
  if (pressed_ && glm::length(p - *pointerStart_) > dragThreshold) pressed_.reset();
}

void InputRouter::pointerCancel() {
  releaseAllHolds();
  if (!pointerStart_) return;
  // The press is lost (the window lost the focus): no click, and a started swipe gets no end.
  pointerStart_.reset();
  pressed_.reset();
  adPressed_ = false;
  engine_.service<TouchGestures>().pointerCancel();
}

void InputRouter::pointerUp(PointerId pointer, Vec2 window) {
  if (endHold(pointer)) return;
  if (!pointerStart_ || pointer != clickPointer_) return;
  const Vec2 p = layout_.toReference(window);
  const Vec2 d = p - *pointerStart_;
  pointerStart_.reset();
  Ref<Button> pressed = pressed_;
  pressed_.reset();
  if (adPressed_) {
    adPressed_ = false;
    const std::vector<OverlayPanel> ads = engine_.service<CanvasOverlay>().panels();
    for (auto it = ads.rbegin(); it != ads.rend(); ++it)
      if (it->fullScreen) {
        if (it->closeRect.contains(p) && it->close) {
          adClosed.notify();
          it->close();
        }
        return;
      }
    return;
  }
  // The gesture service makes the swipe of a drag; the driver's swipe queue in Input is its other
  // source, so a drag must not be queued there as well.
  engine_.service<TouchGestures>().pointerUp(p);
  if (glm::length(d) > dragThreshold) return;
  // The click goes to the button under the release, if it is the one that was pressed.
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  const CanvasElement* hit = hitTest(elements, p);
  if (pressed && hit && hit->clickTarget == pressed.get()) {
    // Listeners hear of the click before anything it sets off happens.
    clicked.notify(*pressed);
    if (Button* b = pressed.get()) b->click();
  }
}

// ---- hold buttons ----

HoldButton* InputRouter::holdTarget(Vec2 p, bool& claimed) const {
  claimed = false;
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  const CanvasElement* hit = hitTest(elements, p);
  if (!hit) return nullptr;
  // The nearest of a hold button and a button on the way up from the element takes the press, as
  // a button takes the clicks on its children.
  for (Object* o = hit->object; o; o = o->parent()) {
    if (HoldButton* hold = o->getComponent<HoldButton>()) {
      // A disabled one still keeps the press from the buttons around it, as a disabled Button does.
      claimed = true;
      if (!hold->isActiveAndEnabled()) return nullptr;
      if (!Input::isHeldControl(hold->control)) {
        engine_.log().write(fmt::format("HoldButton \"{}\": \"{}\" is not a held control (throttle, brake, lean, steer, handbrake or shift)",
                                        o->name(), hold->control));
        return nullptr;
      }
      return hold;
    }
    if (o->getComponent<Button>()) return nullptr;
  }
  return nullptr;
}

bool InputRouter::isHeld(const HoldButton& button) const {
  return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.button.get() == &button; });
}

void InputRouter::startHold(PointerId pointer, HoldButton& button) {
  if (!isHeld(button)) {
    button.setHeld(true);
    button.letGo = [this](HoldButton& b) { releaseHold(b); };
  }
  holds_.push_back({pointer, Ref<HoldButton>(&button)});
  applyHeld();
}

bool InputRouter::endHold(PointerId pointer) {
  auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == pointer; });
  if (it == holds_.end()) return false;
  Ref<HoldButton> button = it->button;
  holds_.erase(it);
  if (HoldButton* b = button.get(); b && !isHeld(*b)) b->setHeld(false);
  applyHeld();
  return true;
}

void InputRouter::releaseHold(HoldButton& button) {
  std::erase_if(holds_, [&](const Hold& h) { return h.button.get() == &button || !h.button; });
  button.setHeld(false);
  applyHeld();
}

void InputRouter::releaseAllHolds() {
  if (holds_.empty()) return;
  const std::vector<Hold> holds = std::move(holds_);
  holds_.clear();
  for (const Hold& h : holds)
    if (HoldButton* b = h.button.get()) b->setHeld(false);
  applyHeld();
}

// ---- controllers and focus ----

void InputRouter::controllerButton(const SDL_ControllerButtonEvent& b, bool down) {
  // The two switches are held as long as their buttons are down.
  if (b.button == SDL_CONTROLLER_BUTTON_X || b.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) {
    (b.button == SDL_CONTROLLER_BUTTON_X ? padHandbrake_ : padShift_) = down;
    applyHeld();
    return;
  }
  if (!down) return;
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A: clickFocused(); break;
    case SDL_CONTROLLER_BUTTON_B: pressBackKey(engine_, [this] { adClosed.notify(); }); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: moveFocus({0, 1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: moveFocus({0, -1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: moveFocus({-1, 0}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: moveFocus({1, 0}); break;
    default: break;
  }
}

void InputRouter::controllerAxis(const SDL_ControllerAxisEvent& a) {
  const float v = axisValue(a.value);
  const float live = std::abs(v) < deadZone ? 0.0f : v;
  switch (a.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: stickX_ = live; break;
    case SDL_CONTROLLER_AXIS_LEFTY: stickY_ = live; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: triggerLeft_ = std::max(0.0f, live); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: triggerRight_ = std::max(0.0f, live); break;
    default: return;
  }
  applyHeld();
}

void InputRouter::clickFocused() {
  // With a full-screen ad open, the confirm button closes it.
  const std::vector<OverlayPanel> ads = engine_.service<CanvasOverlay>().panels();
  for (auto it = ads.rbegin(); it != ads.rend(); ++it)
    if (it->fullScreen) {
      if (it->close) {
        adClosed.notify();
        it->close();
      }
      return;
    }
  Button* b = focused_.get();
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  const auto at = std::find_if(elements.begin(), elements.end(), [b](const CanvasElement& e) { return b && e.button == b; });
  if (at == elements.end() || !reachable(elements, *at)) {
    cycleFocus(1);  // the first press picks a button to act on (a popup that opened takes the focus)
    return;
  }
  showFocus_ = true;
  Ref<Button> keep = b;
  clicked.notify(*b);
  if (Button* still = keep.get()) still->click();
}

void InputRouter::cycleFocus(int step) {
  std::vector<Button*> buttons;
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  for (const CanvasElement& e : elements)
    if (reachable(elements, e)) buttons.push_back(e.button);
  showFocus_ = true;
  if (buttons.empty()) {
    focused_.reset();
    return;
  }
  auto it = std::find(buttons.begin(), buttons.end(), focused_.get());
  long i = it == buttons.end() ? (step > 0 ? -1 : 0) : it - buttons.begin();
  const long n = static_cast<long>(buttons.size());
  focused_ = buttons[static_cast<std::size_t>(((i + step) % n + n) % n)];
}

void InputRouter::moveFocus(Vec2 direction) {
  const std::vector<CanvasElement> elements = collectCanvas(engine_);
  const CanvasElement* current = nullptr;
  for (const CanvasElement& e : elements)
    if (e.button && e.button == focused_.get() && reachable(elements, e)) current = &e;
  if (!current) {
    cycleFocus(1);
    return;
  }
  showFocus_ = true;
  const Vec2 from = centreOf(current->rect);
  const CanvasElement* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const CanvasElement& e : elements) {
    if (&e == current || !reachable(elements, e)) continue;
    const Vec2 d = centreOf(e.rect) - from;
    const float along = glm::dot(d, direction);
    if (along <= 1.0f) continue;  // not that way
    // Prefer buttons straight that way: sideways distance counts double.
    const float across = std::abs(direction.x * d.y - direction.y * d.x);
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = &e;
    }
  }
  if (best) focused_ = best->button;
}

}  // namespace platform
