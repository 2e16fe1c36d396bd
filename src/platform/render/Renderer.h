// Draws the game into its window with OpenGL 3.3: the world through each camera (meshes, the sun
// with shadows on high graphics, particles), then the canvas scaled to the window (panels, images,
// texts, buttons), the immediate-mode GUI, ad placeholders and the frame-time overlay. Reads the
// frame back for screenshots (it is the ScreenCapture service's source of frames while it has a
// window). Without a window it can open a hidden one on SDL's offscreen driver, which is how
// screenshots and render tests work without a display.
//
// One file per pass: Renderer.cpp (the window, the GL objects, the frame's order), RenderWorldPass,
// RenderCanvasPass, RenderOverlayPass and RenderCapture; RendererGl.h holds what they share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/ui/Button.h"

namespace platform {

class Engine;
class Window;
class Font;
class ModelView;

/// The two graphics settings: high draws shadows, low does not.
enum class GraphicsQuality : int { Low = 0, High = 1 };

/// The drawing service (`engine.service<platform::Renderer>()`). Main thread only; every call that
/// draws or reads pixels needs a window (`attach` or `openOffscreen`) and otherwise does nothing.
class Renderer {
public:
  explicit Renderer(Engine& engine);
  /// Frees the GL objects (and closes a window it opened itself). Call `detach` first while the
  /// engine still runs to withdraw the screenshot frame source.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws into `window` from now on; the window must outlive the renderer or be detached first.
  void attach(Window& window);
  /// Frees the GL objects and forgets the window.
  void detach();
  /// Opens a hidden `width` x `height` window on SDL's offscreen driver and draws into it (when no
  /// window is attached yet). False with `error` when no GL 3.3 context can be made.
  bool openOffscreen(int width, int height, std::string& error);
  /// True once there is a window to draw into.
  bool ready() const { return window_ != nullptr; }
  /// The drawing surface's size in pixels (960 x 640 without a window).
  glm::ivec2 size() const;

  /// Chooses the graphics setting (the game decides when; high until told otherwise).
  void setGraphics(GraphicsQuality quality) { quality_ = quality; }
  GraphicsQuality graphics() const { return quality_; }
  /// Shows or hides the frame-time overlay (F3 in the window).
  void setOverlayVisible(bool visible) { overlay_ = visible; }
  bool overlayVisible() const { return overlay_; }

  /// A line drawn in a band along the bottom of the screen, over everything (the replay viewer's
  /// controls and state); empty draws none.
  void setCaption(std::string text) { caption_ = std::move(text); }
  const std::string& caption() const { return caption_; }

  /// Draws one frame of the current scene into the back buffer. Does nothing without a window.
  void renderFrame();
  /// Writes the last drawn frame as a PNG at `scale` times its size (1 to 8; rounded). False with
  /// `error` when there is no window or the file cannot be written.
  bool capture(const std::filesystem::path& file, int scale, std::string& error);
  /// Draws the current state and writes it, opening an offscreen 960 x 640 window first when there
  /// is none (for the automation driver and tools).
  bool captureNow(const std::filesystem::path& file, int scale, std::string& error);
  /// How many meshes the cameras drew in the last frame (each camera counts the meshes in its view;
  /// those outside it are left out).
  std::size_t drawnMeshes() const { return drawnMeshes_; }
  /// The last drawn frame as RGBA bytes, top row first (empty without a window).
  std::vector<std::uint8_t> readPixels(int& width, int& height);

private:
  struct Gl;
  void ensureGl();
  void drawWorld(const glm::ivec2& size);
  void drawCanvas(const glm::ivec2& size);
  /// A ModelView's turning model inside the window rectangle (x0, y0)-(x1, y1), bottom-up pixels.
  void drawModelView(const ModelView& view, float x0, float y0, float x1, float y1, const glm::ivec2& size);
  void drawGui(const glm::ivec2& size);
  void drawAds(const glm::ivec2& size);
  void drawOverlay(const glm::ivec2& size);
  void drawCaption(const glm::ivec2& size);
  void useWindow(Window* window);

  Engine& engine_;
  Window* window_ = nullptr;
  std::unique_ptr<Window> ownWindow_;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  GraphicsQuality quality_ = GraphicsQuality::High;
  bool overlay_ = false;
  bool drewFrame_ = false;
  std::string caption_;
  std::size_t drawnMeshes_ = 0;
};

}  // namespace platform
