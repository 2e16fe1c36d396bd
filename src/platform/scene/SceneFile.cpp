/*
 * Turns a file or a text into a JSON document in stages, each of which can refuse it. Reading
 * stops once the text passes the size limit; parsing then checks the size, measures the nesting
 * with a flat scan, and only after that runs the recursive-structure-building JSON parser.
 * Failures are thrown with the caller's label in front, while the depth scan itself only returns a
 * number.
 */
#include "platform/scene/SceneFile.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace platform {

int SceneFile::depth(std::string_view text, int limit) {
  // Most characters are none of these; one table look-up tells.
  enum : unsigned char { Other, Quote, Escape, Open, Close };
  static constexpr auto kinds = [] {
    std::array<unsigned char, 256> k{};
    k['"'] = Quote;
    k['\\'] = Escape;
    k['['] = k['{'] = Open;
    k[']'] = k['}'] = Close;
    return k;
  }();
  int level = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char kind = kinds[static_cast<unsigned char>(text[i])];
    if (kind == Other) continue;
    if (inString) {
      if (kind == Escape) ++i;  // the escaped character cannot end the string
      else if (kind == Quote) inString = false;
      continue;
    }
    if (kind == Quote) {
      inString = true;
    } else if (kind == Open) {
      if (++level > deepest) deepest = level;
      // With a limit of 64, the 65th open level returns 65 at once, which is enough for parse to
      // refuse the text.
      if (deepest > limit) return limit + 1;
    } else if (kind == Close && level > 0) {
      --level;
    }
  }
  return deepest;
}

nlohmann::json SceneFile::parse(std::string_view text, const std::string& label) {
  if (text.size() > maxBytes)
    throw std::runtime_error(fmt::format("{}: the file is larger than {} MiB", label, maxBytes / (1024 * 1024)));
  if (depth(text) > maxDepth)
    throw std::runtime_error(fmt::format("{}: the file nests more than {} levels deep", label, maxDepth));
  // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(fmt::format("{}: not valid JSON", label));
  return doc;
}

nlohmann::json SceneFile::read(const std::filesystem::path& file, const std::string& label) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("{}: the file cannot be read", label));
  std::string text;
  char buffer[16 * 1024];
  while (in && text.size() <= maxBytes) {
    in.read(buffer, sizeof buffer);
    // The last, short read puts the stream in a failed state but still delivers gcount bytes, so
    // they are appended before the loop tests the stream again.
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error(fmt::format("{}: the file cannot be read", label));
  return parse(text, label);
}

}  // namespace platform
