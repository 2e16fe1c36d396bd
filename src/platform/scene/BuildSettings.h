// The settings of a build, read from content/build.json: the scene catalogue in build order, the
// layer names, and the game's own settings (store addresses, the ad fill policy, ...).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

/// One scene of the catalogue: its name and where its file is (or the document itself, for scenes
/// that tests build in memory).
struct SceneEntry {
  std::string name;
  std::filesystem::path file;
  std::optional<nlohmann::json> document;
};

/// Settings of one build. Plain data; the engine keeps a copy.
struct BuildSettings {
  std::filesystem::path contentDir;
  std::vector<SceneEntry> scenes;
  std::array<std::string, 32> layers{};
  nlohmann::json game = nlohmann::json::object();

  /// Reads `contentDir`/build.json: {"scenes": [names], "layers": {"8": "Radar"}, "game": {...}}.
  /// Scene files are `contentDir`/scenes/NAME.json. Throws std::runtime_error naming the fault.
  static BuildSettings load(const std::filesystem::path& contentDir);

  /// The layer number for a name, or -1.
  int layerNamed(std::string_view name) const;
  /// Index of a scene in the catalogue, or -1.
  int sceneIndex(std::string_view name) const;

  /// Where the asset `name` of kind `folder` ("textures", "sounds", "meshes") is: `contentDir`/
  /// `folder`/`name``extension`. Nothing when the name could leave that folder or is no file name
  /// at all: empty, absolute, with a "." or ".." part, an empty part, a backslash or a NUL. A name
  /// may have folder parts of its own ("cars/red").
  std::optional<std::filesystem::path> asset(std::string_view folder, std::string_view name,
                                             std::string_view extension) const;
};

}  // namespace platform
