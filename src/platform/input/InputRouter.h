// Turns the window's SDL events into the game's input: keys into key-downs and held controls
// (throttle, brake, lean), pointer and touch clicks into button clicks (topmost element first; an
// open full-screen ad takes every click), presses on on-screen hold buttons into held controls
// (several fingers at once), the pointer's path into the touch-gesture service (which
// makes drags swipes), and game controllers into held controls, clicks, the back key and focus
// moves between buttons.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/base/Handle.h"
#include "platform/base/ListenerList.h"
#include "platform/base/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/HoldButton.h"

namespace platform {

class Engine;

/// The input service (`engine.service<platform::InputRouter>()`). Main thread only.
///
/// Keys: arrows or W/A/S/D hold "throttle" (up, 1), "brake" (down, 1) and "lean" and "steer" (left
/// -1, right +1); X holds "handbrake" and either Shift "shift" (the motorbike's); Escape is the
/// back key (`pressBackKey`: it closes an open full-screen ad, else goes down as "escape"); Enter or
/// Space click the focused button; Tab and Shift+Tab move the focus; any other key goes down under
/// its lower-case SDL name ("k", "f5").
/// Controllers: the left stick holds lean/steer (X) and throttle (up) or brake (down); the right
/// and left triggers hold throttle and brake too; X holds handbrake and the right shoulder shift; A
/// clicks the focused button, B is the back key, the d-pad moves the focus to the nearest button
/// that way. The focus moves only among buttons a pointer could press (usable, their centre not
/// covered by a later element), so an open popup keeps it among its own buttons, and a press on a
/// covered button moves it there. Pointer: a press and release within
/// `dragThreshold` reference pixels is a click on the button under it. Every press, move and
/// release (outside a full-screen ad) also goes to `TouchGestures` in reference pixels, which makes
/// a longer drag a swipe; losing the window focus cancels a held press there.
///
/// Hold buttons: a press (mouse or any touch finger) whose topmost element belongs to a
/// `HoldButton` holds that button's control until that same pointer is lifted, the focus is lost
/// or the button is disabled or goes away; such a press is no click and no gesture, and other fingers meanwhile click and swipe as
/// usual. Of several hold buttons on one control, the one pressed last gives the value; letting it
/// go gives back the value of the one still held before it (0 when none). While a hold button
/// holds a control its value stands; otherwise the keys and controllers give the control's value.
class InputRouter {
public:
  /// Reference pixels a pointer may move between press and release and still click.
  static constexpr float dragThreshold = 30.0f;
  /// Stick and trigger values below this count as released.
  static constexpr float deadZone = 0.2f;

  /// What the window loop itself must act on, from the events of one pump.
  struct WindowRequests {
    bool quit = false;
    bool toggleFullscreen = false;  // F11
    bool toggleOverlay = false;     // F3
  };

  explicit InputRouter(Engine& engine);
  ~InputRouter();

  /// The window's size in window-system units, for pointer coordinates (960 x 640 until told).
  void setWindowSize(int width, int height);
  const CanvasLayout& layout() const { return layout_; }

  /// Reads every waiting SDL event and handles it; returns what the window loop must do.
  WindowRequests pump();
  /// Handles one event (also the part of `pump` for one event).
  void handle(const SDL_Event& event, WindowRequests& requests);

  /// The button with the keyboard or controller focus, if any.
  Button* focused() const { return focused_.get(); }
  /// The button pressed under a held pointer, if any.
  Button* pressed() const { return pressed_.get(); }
  /// Whether the focus outline should show (after keyboard or controller navigation).
  bool showFocus() const { return showFocus_; }

  /// Lets go of every pointer that holds `button` and updates the held controls; called by the
  /// button when it is disabled or goes away while held.
  void releaseHold(HoldButton& button);

  /// Told just before the router clicks a button for the player (pointer, Enter or Space, a
  /// controller's A): the run recorder writes these down as presses.
  ListenerList<Button&> clicked;
  /// Told just before the router closes the full-screen ad on top for the player.
  ListenerList<> adClosed;

private:
  /// Which pointer an event belongs to: the mouse, or one finger of one touch device.
  using PointerId = std::pair<SDL_TouchID, SDL_FingerID>;
  static constexpr PointerId mousePointer{SDL_MOUSE_TOUCHID, 0};
  struct Hold {
    PointerId pointer;
    Ref<HoldButton> button;
  };

  void keyDown(const SDL_KeyboardEvent& key);
  void keyUp(const SDL_KeyboardEvent& key);
  void pointerDown(PointerId pointer, Vec2 window);
  void pointerUp(PointerId pointer, Vec2 window);
  void pointerMove(PointerId pointer, Vec2 window);
  void pointerCancel();
  /// The hold button a press at `p` (reference pixels) lands on, or null when the press is for the
  /// click path. `claimed` is true when a hold button takes the press even if it holds nothing.
  HoldButton* holdTarget(Vec2 p, bool& claimed) const;
  void startHold(PointerId pointer, HoldButton& button);
  /// Ends the hold of `pointer`; false when it holds nothing.
  bool endHold(PointerId pointer);
  void releaseAllHolds();
  /// Whether any pointer holds `button`.
  bool isHeld(const HoldButton& button) const;
  void controllerButton(const SDL_ControllerButtonEvent& button, bool down);
  void controllerAxis(const SDL_ControllerAxisEvent& axis);
  void applyHeld();
  void clickFocused();
  void moveFocus(Vec2 direction);
  void cycleFocus(int step);
  void publish();

  Engine& engine_;
  CanvasLayout layout_;
  std::map<SDL_Keycode, bool> keys_;
  float stickX_ = 0, stickY_ = 0, triggerLeft_ = 0, triggerRight_ = 0;
  bool padHandbrake_ = false, padShift_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::optional<Vec2> pointerStart_;  // reference pixels
  PointerId clickPointer_ = mousePointer;  // the pointer whose press pointerStart_ is
  std::vector<Hold> holds_;                // in press order: the last one of a control wins
  Ref<Button> pressed_;
  Ref<Button> focused_;
  bool showFocus_ = false;
  bool adPressed_ = false;
};

}  // namespace platform
