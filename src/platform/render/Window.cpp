#include "platform/render/Window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace platform {

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (options.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // With no X or Wayland display to reach only the console's own driver can work; asking for it
  // alone spares the player the other drivers' complaints on the way to "no display".
  else if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("no display to open a window on ({})", SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool virtualDriver = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // SDL falls back to its offscreen driver when nothing else works; for a player that is no display.
  if (!options.offscreen && virtualDriver && !(asked && std::strcmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = fmt::format("no display to open a window on (only SDL's \"{}\" video driver works here)", driver);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<Window> w(new Window());
  w->offscreen_ = options.offscreen || virtualDriver;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    error = fmt::format("cannot open a window ({})", SDL_GetError());
    return nullptr;  // the destructor gives back the video subsystem
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = fmt::format("cannot make an OpenGL 3.3 context ({})", SDL_GetError());
    return nullptr;  // the destructor closes the window and the video subsystem
  }
  if (epoxy_gl_version() < 33) {
    error = fmt::format("OpenGL 3.3 is needed; this driver offers {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return nullptr;
  }
  w->fullscreen_ = options.fullscreen && !options.offscreen;
  // Vsync where the driver offers it; the window loop paces itself otherwise.
  if (!w->offscreen_) SDL_GL_SetSwapInterval(1);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return size();
  return {w, h};
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::swap() {
  // An offscreen window is a pbuffer, whose swap does nothing: without a flush the rasteriser would
  // keep queueing frames (and every buffer they drew from) until its queue is full.
  if (offscreen_) glFlush();
  SDL_GL_SwapWindow(window_);
}

void Window::setFullscreen(bool fullscreen) {
  if (offscreen_ || fullscreen == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
}

}  // namespace platform
