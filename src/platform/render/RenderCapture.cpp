// Reading drawn frames back: pixels for tests and tools, screenshots as PNG files.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include "platform/core/Engine.h"
#include "platform/render/RendererGl.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Window.h"

namespace platform {

// Gives tightly packed RGBA rows, top row first. Without a window or GL state the result is empty
// and both sizes are zero.
std::vector<std::uint8_t> Renderer::readPixels(int& width, int& height) {
  width = height = 0;
  if (!window_ || !gl_) return {};
  window_->makeCurrent();
  const glm::ivec2 size = window_->drawableSize();
  width = size.x;
  height = size.y;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL counts rows from the bottom; images count from the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> line(row);
  // Rows swap in pairs from the outside in; with an odd height the middle row is already in place.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + y * row;
    std::uint8_t* b = pixels.data() + (height - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
  return pixels;
}

// Every false return sets the error. The scale is held to 1 to 8, so zero or less writes the frame
// at its own size.
bool Renderer::capture(const std::filesystem::path& file, int scale, std::string& error) {
  if (!window_ || !drewFrame_) {
    error = fmt::format("{}: there is no drawn frame (headless run)", file.string());
    return false;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = readPixels(w, h);
  const int k = std::clamp(scale, 1, 8);
  if (k > 1) {
    // The cast comes first so the whole product is computed in size_t and not in int. A frame of
    // 960 x 640 at scale 2 takes 9,830,400 bytes.
    std::vector<std::uint8_t> big(static_cast<std::size_t>(w) * k * h * k * 4);
    if (!stbir_resize_uint8(pixels.data(), w, h, 0, big.data(), w * k, h * k, 0, 4)) {
      error = fmt::format("{}: cannot scale the frame by {}", file.string(), k);
      return false;
    }
    // The sizes must change along with the pixels, because the PNG's row stride is computed from
    // w.
    pixels.swap(big);
    w *= k;
    h *= k;
  }
  // The error code keeps create_directories from throwing; a folder that could not be made shows
  // up as the failed write below.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4)) {
    error = fmt::format("{}: cannot be written", file.string());
    return false;
  }
  return true;
}

// capture refuses to run before a frame is drawn, so this opens an offscreen window if there is
// none and renders first.
bool Renderer::captureNow(const std::filesystem::path& file, int scale, std::string& error) {
  if (!window_ && !openOffscreen(960, 640, error)) return false;
  renderFrame();
  return capture(file, scale, error);
}

}  // namespace platform
