// A small world for drawing and input tests: the platform's component types plus a click counter,
// an engine on a virtual clock over a temporary data and content folder (with the game's font, and
// PNG textures the test writes), and helpers to build canvas elements and read pixels back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace platform::tests {

/// Counts the clicks bound to it ("Hit"), for button tests.
class ClickCounter : public Component {
public:
  int hits = 0;
  void Hit() { ++hits; }
  static void reflect(TypeBuilder<ClickCounter>& t) { t.op("Hit", &ClickCounter::Hit); }
};

inline const TypeRegistry& renderTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry();
    registerPlatform(*t);
    t->add<ClickCounter>("ClickCounter");
    return t;
  }();
  return *types;
}

/// An RGBA pixel.
struct Pixel {
  int r, g, b, a;
};

class RenderHarness {
public:
  RenderHarness() : run_({.types = &renderTypes()}) {
    // Drawing without a display: SDL's offscreen driver on Mesa's software rasteriser.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The engine reads its content folder only once something draws, so filling it now is in time.
    std::filesystem::create_directories(dir() / "content" / "fonts");
    std::filesystem::create_directories(dir() / "content" / "textures");
    std::filesystem::copy_file(std::filesystem::path(TORVANE_CONTENT_DIR) / "fonts" / "DejaVuSans.ttf",
                               dir() / "content" / "fonts" / "DejaVuSans.ttf");
  }

  Engine& engine() { return run_.engine(); }
  const std::vector<std::string>& log() const { return run_.log(); }
  const std::filesystem::path& dir() const { return run_.dir().path(); }

  /// Opens the offscreen window; a failure stops the test with SDL's reason.
  void openWindow(int width = 960, int height = 640) {
    std::string error;
    ASSERT_TRUE(engine().service<Renderer>().openOffscreen(width, height, error)) << error;
  }

  /// One engine frame (1/60 s) and one drawn frame; keeps the pixels.
  void frame() {
    run_.frames(1);
    Renderer& r = engine().service<Renderer>();
    r.renderFrame();
    pixels_ = r.readPixels(width_, height_);
  }

  /// One engine frame (1/60 s) without drawing.
  void frame0() { run_.frames(1); }

  /// The pixel at window position (x, y), y counted from the top.
  Pixel at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  /// The pixel at a reference-canvas point (y up) in a 960 x 640 window.
  Pixel atReference(float x, float y) const { return at(static_cast<int>(x), static_cast<int>(640 - 1 - y)); }
  int width() const { return width_; }
  int height() const { return height_; }

  /// A camera at (0, 0, -10) looking along +Z with a solid background.
  Camera& camera(Color background, int cullingMask = -1) {
    Object& o = engine().createObject("Camera");
    o.transform().setPosition({0, 0, -10});
    Camera& c = o.addComponent<Camera>();
    c.backgroundColor = background;
    c.cullingMask = cullingMask;
    return c;
  }

  /// A canvas element with a UiRect at reference rectangle (x, y, w, h), bottom-left origin.
  Object& element(const std::string& name, float x, float y, float w, float h, Object* parent = nullptr) {
    Object& o = engine().createObject(name, parent);
    UiRect& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = {x, y};
    r.sizeDelta = {w, h};
    return o;
  }

  /// Writes a solid `w` x `h` PNG texture named `name` into the content folder.
  void texture(const std::string& name, int w, int h, Pixel colour) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<unsigned char>(colour.r);
      px[i + 1] = static_cast<unsigned char>(colour.g);
      px[i + 2] = static_cast<unsigned char>(colour.b);
      px[i + 3] = static_cast<unsigned char>(colour.a);
    }
    const auto file = dir() / "content" / "textures" / (name + ".png");
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4));
  }

private:
  TestEngine run_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

/// Whether a pixel is close to an RGB colour (within `tolerance` per channel).
inline bool near(Pixel p, int r, int g, int b, int tolerance = 12) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

}  // namespace platform::tests
