// The font: what a file that is not a font (or only the start of one) says, and atlases that hold every glyph in little more
// room than they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TempDir.h"
#include "platform/render/Font.h"

namespace platform::tests {
namespace {

const std::filesystem::path kFont = std::filesystem::path(TORVANE_CONTENT_DIR) / "fonts" / "DejaVuSans.ttf";

TEST(Font, FilesThatAreNoFontSaySo) {
  TempDir dir;
  std::ofstream(dir / "notes.ttf") << "not a font at all";
  {
    // A font cut short: its table directory points past the end.
    std::ifstream in(kFont, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(dir / "cut.ttf", std::ios::binary) << head;
  }
  std::ofstream(dir / "empty.ttf");
  std::filesystem::create_directory(dir / "folder.ttf");
  const struct {
    std::string name, says;
  } cases[] = {
      {"missing.ttf", "cannot be read"},
      {"folder.ttf", "cannot be read"},
      {"empty.ttf", "not a TrueType font"},
      {"notes.ttf", "not a TrueType font"},
      {"cut.ttf", "not a TrueType font"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Font::load(dir / c.name, error), nullptr) << c.name;
    EXPECT_EQ(error, (dir / c.name).string() + ": " + c.says) << c.name;
  }
}

TEST(Font, AnAtlasHoldsEveryGlyphInLittleMoreRoomThanItNeeds) {
  std::string error;
  std::unique_ptr<Font> font = Font::load(kFont, error);
  ASSERT_NE(font, nullptr) << error;
  for (const int px : {12, 24, 34, 84, 200}) {
    const FontAtlas& a = font->atlas(px);
    ASSERT_EQ(a.pixels.size(), static_cast<std::size_t>(a.width) * a.height) << px;
    // Every glyph has its place, Latin-1 included (a glyph left out of the atlas has no quad).
    EXPECT_EQ(font->layout("AW gjy @%& \xC3\x85\xC3\xB8\xC3\xBF", px, 0, 0).glyphs.size(), 11u) << px;
    // Grown a side at a time: a square atlas is one whose half would not have held the glyphs.
    int usedBottom = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.pixels[static_cast<std::size_t>(y) * a.width + x]) usedBottom = y + 1;
    if (a.width == a.height && a.width > 128) {
      EXPECT_GT(usedBottom, a.height / 2) << px << ": " << a.width << " x " << a.height;
    }
    EXPECT_TRUE(a.width == a.height || a.width == 2 * a.height) << px << ": " << a.width << " x " << a.height;
  }
}

}  // namespace
}  // namespace platform::tests
