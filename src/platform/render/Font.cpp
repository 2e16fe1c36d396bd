#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>
#include <stb_truetype.h>

namespace platform {

namespace {
// The atlas is packed from this code and `glyphIndex` subtracts it, so record 0 is the space.
constexpr int firstCode = 32;
constexpr int codeCount = 256 - firstCode;  // ASCII and Latin-1 (the control range 127..159 stays blank)

int glyphIndex(std::uint32_t cp) {
  if (cp < static_cast<std::uint32_t>(firstCode) || cp >= 256 || (cp >= 127 && cp < 160)) cp = '?';
  return static_cast<int>(cp) - firstCode;
}

/// Whether `font` starts with a TrueType (or OpenType) table directory whose tables all lie inside it:
/// stb_truetype reads wherever the directory points.
bool tablesInside(const std::vector<std::uint8_t>& font) {
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(font[at] << 8 | font[at + 1]); };
  const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (font.size() < 12) return false;
  const std::uint32_t version = u32(0);
  if (version != 0x00010000 && version != 0x74727565 /* "true" */ && version != 0x4F54544F /* "OTTO" */) return false;
  const std::size_t tables = u16(4);
  if (tables == 0 || font.size() < 12 + 16 * tables) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::uint64_t offset = u32(12 + 16 * t + 8), length = u32(12 + 16 * t + 12);
    if (offset + length > font.size()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is caught here, before the loop below could read
    // past it.
    if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask drops the length bits: for C3 A9 it leaves 3, and (3 << 6) | 0x29 gives 233, "é".
    std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Skips only the lead byte, so a good character after it survives: C3 41 comes out as '?'
      // and 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string& error) {
  // Read at its size: the font stays in memory as long as texts are drawn.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);  // no size for a folder
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->data_.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(f->data_.data()), static_cast<std::streamsize>(size))) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  f->info_.resize(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(f->info_.data());
  if (!tablesInside(f->data_) || !stbtt_InitFont(info, f->data_.data(), 0)) {
    error = fmt::format("{}: not a TrueType font", file.string());
    return nullptr;
  }
  return f;
}

const FontAtlas& Font::atlas(int pixelHeight) {
  pixelHeight = std::clamp(pixelHeight, 4, 256);
  if (auto it = atlases_.find(pixelHeight); it != atlases_.end()) return it->second;
  FontAtlas a;
  a.pixelHeight = pixelHeight;
  a.packed.resize(sizeof(stbtt_packedchar) * codeCount);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(a.packed.data());
  // Grow the bitmap until every glyph fits, doubling its width and its height in turn: a square
  // that only just misses would otherwise take four times the room it needs.
  for (int width = 128, height = 128; width <= 4096; (width > height ? height : width) *= 2) {
    a.width = width;
    a.height = height;
    a.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.pixels.data(), width, height, 0, 1, nullptr)) continue;
    const int ok = stbtt_PackFontRange(&pc, data_.data(), 0, static_cast<float>(pixelHeight), firstCode, codeCount, chars);
    stbtt_PackEnd(&pc);
    if (ok) break;
  }
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  const float s = stbtt_ScaleForPixelHeight(info, static_cast<float>(pixelHeight));
  a.ascent = ascent * s;
  a.lineHeight = (ascent - descent + gap) * s;
  return atlases_.emplace(pixelHeight, std::move(a)).first->second;
}

float Font::measure(std::string_view text, int pixelHeight) {
  const FontAtlas& a = atlas(pixelHeight);
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(a.packed.data());
  float w = 0;
  for (std::uint32_t cp : decodeUtf8(text)) w += chars[glyphIndex(cp)].xadvance;
  return w;
}

TextLayout Font::layout(std::string_view text, int pixelHeight, float maxWidth, int align) {
  const FontAtlas& a = atlas(pixelHeight);
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(a.packed.data());
  // Break into lines: hard breaks first, then words that would cross maxWidth.
  std::vector<std::vector<std::uint32_t>> lines;
  std::vector<std::uint32_t> line;
  float lineWidth = 0;
  const std::vector<std::uint32_t> cps = decodeUtf8(text);
  std::size_t i = 0;
  auto advance = [&](std::uint32_t cp) { return chars[glyphIndex(cp)].xadvance; };
  // Runs one step past the last character so that the end of the text closes a line too: empty
  // text gives one empty line, "a\n" gives two.
  while (i <= cps.size()) {
    if (i == cps.size() || cps[i] == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      ++i;
      if (i > cps.size()) break;
      continue;
    }
    // The next word, with the spaces before it.
    std::size_t j = i;
    float w = 0;
    while (j < cps.size() && cps[j] == ' ') w += advance(cps[j++]);
    while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') w += advance(cps[j++]);
    // A word wider than the box stays whole on its own line, since an empty line never wraps. With
    // a box of 100 and 70 used, a space (10) plus a word (30) wraps, and the trimmed word then
    // counts 30.
    if (maxWidth > 0 && !line.empty() && lineWidth + w > maxWidth) {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      while (i < j && cps[i] == ' ') w -= advance(cps[i++]);  // a wrapped line does not start with spaces
    }
    line.insert(line.end(), cps.begin() + static_cast<long>(i), cps.begin() + static_cast<long>(j));
    lineWidth += w;
    i = j;
  }
  if (lines.empty()) lines.emplace_back();

  TextLayout out;
  out.lines = static_cast<int>(lines.size());
  out.height = a.lineHeight * static_cast<float>(lines.size());
  std::vector<float> widths;
  for (const auto& l : lines) {
    float w = 0;
    for (std::uint32_t cp : l) w += advance(cp);
    widths.push_back(w);
    out.width = std::max(out.width, w);
  }
  // Without a wrap width, lines align within the widest one: for widths 80 and 50, the second
  // starts at 15 when centred and 30 when right-aligned.
  const float box = maxWidth > 0 ? maxWidth : out.width;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    float x = align == 1 ? (box - widths[n]) * 0.5f : align == 2 ? box - widths[n] : 0.0f;
    // stb places glyphs relative to the baseline, so the first line sits one ascent below the top.
    float y = a.ascent + a.lineHeight * static_cast<float>(n);
    for (std::uint32_t cp : lines[n]) {
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(chars, a.width, a.height, glyphIndex(cp), &x, &y, &q, 0);
      // A space has an empty quad and is left out, but the call above has already moved `x` past
      // it.
      if (q.x1 > q.x0 && q.y1 > q.y0) out.glyphs.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
    }
  }
  return out;
}

}  // namespace platform
