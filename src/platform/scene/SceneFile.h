// Turns the bytes of a scene or prefab file into a JSON document, refusing files that are too large
// or nest too deeply before anything walks the tree: copying or printing a document recurses once
// per level, so a hostile file a few hundred thousand levels deep would overflow the stack.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class SceneFile {
public:
  /// The largest file read, in bytes (the game's own scenes are tens of kilobytes).
  static constexpr std::size_t maxBytes = 32u * 1024u * 1024u;
  /// The deepest nesting of arrays and objects accepted (the game's own files use about a dozen).
  static constexpr int maxDepth = 64;

  /// The document in `text`; throws std::runtime_error starting with `label` when the text is
  /// larger than maxBytes, nests deeper than maxDepth or is not valid JSON.
  static nlohmann::json parse(std::string_view text, const std::string& label);

  /// Reads `file` (at most maxBytes + 1 bytes, so a huge or endless file is refused early) and
  /// parses it; throws std::runtime_error starting with `label` when it cannot.
  static nlohmann::json read(const std::filesystem::path& file, const std::string& label);

  /// The deepest nesting of arrays and objects in `text`, counted outside strings; stops counting
  /// once past `limit` and returns limit + 1.
  static int depth(std::string_view text, int limit = maxDepth);
};

}  // namespace platform
