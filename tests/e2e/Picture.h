// A screenshot read back for the render tests: its pixels by position, and the ones of a rectangle
// that pass a colour test.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace e2e {

using Rgb = std::array<int, 3>;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  /// The colour at `x`, `y` in pixels of the 960 x 640 canvas, counted from the top left.
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  /// The pixels of the rectangle [x0, x1) x [y0, y1) that satisfy `test`.
  template <typename Test>
  std::vector<std::array<int, 2>> find(int x0, int y0, int x1, int y1, Test test) const {
    std::vector<std::array<int, 2>> out;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(at(x, y))) out.push_back({x, y});
    return out;
  }
  /// How many pixels of the rectangle satisfy `test`.
  template <typename Test>
  int count(int x0, int y0, int x1, int y1, Test test) const {
    return static_cast<int>(find(x0, y0, x1, y1, test).size());
  }
};

/// The PNG at `file`; an empty picture when it cannot be read.
inline Picture loadPicture(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

/// A screenshot the game wrote at `file`, expected at the canvas's 960 x 640 (empty and a test
/// failure when it is missing).
inline Picture screenshot(const std::filesystem::path& file) {
  Picture p = loadPicture(file);
  EXPECT_EQ(p.width, 960) << file << " was not written";
  EXPECT_EQ(p.height, 640);
  return p;
}

}  // namespace e2e
