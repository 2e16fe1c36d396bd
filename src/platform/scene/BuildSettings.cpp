/*
 * Builds the settings of a build from its content folder and answers look-ups on them. Loading
 * starts from the built-in layer names, lets the document replace or extend them by number, and
 * throws at the first fault it finds, so a caller gets complete settings or none. The look-ups by
 * name are linear searches that return the first match or -1. Asset paths are put together from
 * checked text alone; whether the file exists is not asked.
 */
#include "platform/scene/BuildSettings.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/scene/SceneFile.h"

namespace platform {

namespace {
// The position is the layer number, so "UI" is layer 5.
const std::array<const char*, 6> builtinLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}

BuildSettings BuildSettings::load(const std::filesystem::path& contentDir) {
  BuildSettings s;
  s.contentDir = contentDir;
  for (std::size_t i = 0; i < builtinLayers.size(); ++i) s.layers[i] = builtinLayers[i];
  const auto file = contentDir / "build.json";
  const nlohmann::json doc = SceneFile::read(file, file.string());
  if (!doc.is_object()) throw std::runtime_error(fmt::format("{}: not a JSON object", file.string()));
  if (!doc.contains("scenes") || !doc["scenes"].is_array())
    throw std::runtime_error(fmt::format("{}: \"scenes\" must list the scene names in build order", file.string()));
  for (const auto& name : doc["scenes"]) {
    if (!name.is_string() || name.get<std::string>().empty())
      throw std::runtime_error(fmt::format("{}: every scene name must be a non-empty string", file.string()));
    const std::string n = name.get<std::string>();
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n == "." || n == "..")
      throw std::runtime_error(fmt::format("{}: scene name \"{}\" may not hold a path", file.string(), n));
    // A scene named "1" gets the file scenes/1.json. The file is not opened here, so a missing one
    // goes unnoticed until the scene is read.
    s.scenes.push_back({n, contentDir / "scenes" / (n + ".json"), std::nullopt});
  }
  if (doc.contains("layers")) {
    if (!doc["layers"].is_object()) throw std::runtime_error(fmt::format("{}: \"layers\" must be an object", file.string()));
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
      int index = -1;
      // std::stoi throws on a key such as "abc" or one too big for an int; the empty catch leaves
      // index at -1, which the range check below reports.
      try {
        std::size_t used = 0;
        index = std::stoi(it.key(), &used);
        // std::stoi stops at the first character that is no digit: "8x" gives 8 with used 1
        // against a size of 2, so the key is refused.
        if (used != it.key().size()) index = -1;
      } catch (const std::exception&) {
      }
      if (index < 0 || index >= 32 || !it.value().is_string())
        throw std::runtime_error(fmt::format("{}: layer \"{}\" must be a number 0-31 with a name", file.string(), it.key()));
      s.layers[index] = it.value().get<std::string>();
    }
  }
  if (doc.contains("game")) s.game = doc["game"];
  return s;
}

int BuildSettings::layerNamed(std::string_view name) const {
  // Layer slots nobody named hold empty strings, so an empty name would otherwise match the first
  // of them.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

int BuildSettings::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::optional<std::filesystem::path> BuildSettings::asset(std::string_view folder, std::string_view name,
                                                         std::string_view extension) const {
  // Checked part by part as text, not through std::filesystem: appending an absolute path there
  // replaces the content folder instead of failing.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // "cars/red" passes as "cars" and "red"; "cars//red" and "cars/" each yield an empty part and
    // are refused.
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::string file(name);
  file += extension;
  return contentDir / folder / file;
}

}  // namespace platform
