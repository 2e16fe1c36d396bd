// A small world for the radar tests: the game's types on an engine whose build names
// the layers "Radar" (8) and "Invisible" (9), PNG icons written into its content folder, and the
// GUI's quads of the last frame.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Gui.h"

namespace combat::tests {

inline platform::BuildSettings radarBuild() {
  platform::BuildSettings b;
  b.layers[8] = "Radar";
  b.layers[9] = "Invisible";
  return b;
}

class RadarWorld : public ::testing::Test {
protected:
  RadarWorld() : run_({.types = &app::gameTypes(), .build = radarBuild()}) {
    std::filesystem::create_directories(run_.dir().path() / "content" / "textures");
  }

  platform::Engine& engine() { return run_.engine(); }
  platform::Gui& gui() { return engine().service<platform::Gui>(); }
  void frames(int n = 1) { run_.frames(n); }
  std::vector<std::string>& log() { return run_.log(); }

  /// Writes a `w` x `h` PNG named `name` into the content folder.
  void texture(const std::string& name, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 255);
    const auto file = run_.dir().path() / "content" / "textures" / (name + ".png");
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4));
  }

  /// The quads of the last frame's GUI pass that show `texture`.
  std::vector<platform::GuiQuad> quadsOf(const std::string& texture) {
    std::vector<platform::GuiQuad> out;
    for (const platform::GuiQuad& q : gui().quads())
      if (q.texture == texture) out.push_back(q);
    return out;
  }

private:
  platform::tests::TestEngine run_;
};

}  // namespace combat::tests
