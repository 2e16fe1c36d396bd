// A TrueType font (the bundled DejaVu Sans) baked into glyph atlases with stb_truetype: one atlas
// per pixel height, made on first use. Lays out text into glyph quads; the renderer uploads the
// atlases. Latin-1 is covered; other characters show as "?".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace platform {

/// One laid-out glyph: a rectangle in pixels (origin top left of the layout box, y down) and its
/// texture coordinates in the atlas.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

/// A glyph atlas for one pixel height: an 8-bit coverage bitmap and its glyphs' metrics.
struct FontAtlas {
  int pixelHeight = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row 0 at the top
  std::vector<std::uint8_t> packed;  // stbtt_packedchar records, first code point 32
  float ascent = 0;
  float lineHeight = 0;
  /// Bumped when the atlas changes, so an uploaded copy knows it is stale.
  unsigned version = 1;
};

/// A laid-out block of text: glyphs, and the size the lines take.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  float width = 0;
  float height = 0;
  int lines = 0;
};

class Font {
public:
  /// Reads a TTF file; nullopt with `error` when it cannot be read or is not a font.
  static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);

  /// The atlas for a pixel height (clamped to 4..256), baked on first use.
  const FontAtlas& atlas(int pixelHeight);
  /// Lays `text` (UTF-8; "\n" breaks lines) out at `pixelHeight`, wrapping words at `maxWidth`
  /// pixels (no wrap when <= 0). Lines are aligned in the box of `maxWidth`: 0 left, 1 centre, 2 right.
  TextLayout layout(std::string_view text, int pixelHeight, float maxWidth, int align);
  /// The advance width of `text` on one line, in pixels.
  float measure(std::string_view text, int pixelHeight);

private:
  Font() = default;
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> info_;  // stbtt_fontinfo
  std::map<int, FontAtlas> atlases_;
};

/// The code points of UTF-8 text; malformed bytes come out as '?'.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace platform
