// The game's window: an SDL window with an OpenGL 3.3 core context (through libepoxy), resizable,
// with a fullscreen toggle. Also made hidden on SDL's offscreen video driver, where Mesa renders in
// software, for screenshots and render tests without a display.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Math.h"

struct SDL_Window;

namespace platform {

/// How to open a window.
struct WindowOptions {
  std::string title = "Torvane";
  int width = 960;
  int height = 640;
  bool fullscreen = false;
  /// Use SDL's offscreen video driver (no display needed); the window is never shown.
  bool offscreen = false;
};

/// One open window and its GL context, current on the thread that opened it. Owns both; closing
/// (destruction) releases them and the video subsystem reference it took.
class Window {
public:
  /// Opens a window; null with `error` set when there is no display, no video driver or no GL 3.3
  /// context. Without `offscreen`, a system whose only video driver is SDL's offscreen or dummy one
  /// counts as having no display.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  std::uint32_t id() const;
  /// Size in window-system units (mouse coordinates).
  glm::ivec2 size() const;
  /// Size in pixels of the drawing surface.
  glm::ivec2 drawableSize() const;
  bool offscreen() const { return offscreen_; }

  /// Makes this window's context current (it is after `open`).
  void makeCurrent();
  /// Shows the frame drawn into the back buffer.
  void swap();
  bool fullscreen() const { return fullscreen_; }
  /// Switches between a window and desktop-sized fullscreen.
  void setFullscreen(bool fullscreen);

private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool offscreen_ = false;
};

}  // namespace platform
