/*
 * Keeps the catalogue of scenes and prefabs and supplies their documents. The load calls only
 * check the request and note its index as pending, so nothing is read at that point and a later
 * request replaces an earlier one. Reading a scene prefers a matching preloaded document, then one
 * held in the catalogue, then the file; prefabs held in memory likewise come before files.
 */
#include "platform/scene/SceneManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/scene/SceneFile.h"

namespace platform {

namespace {
bool plainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name != "." && name != "..";
}
}  // namespace

bool SceneManager::load(std::string_view name) {
  const int index = settings_.sceneIndex(name);
  if (index < 0) {
    log_.write(fmt::format("Scene \"{}\" is not in the build catalogue; the load is refused", name));
    return false;
  }
  pending_ = index;
  return true;
}

bool SceneManager::load(int index) {
  if (index < 0 || index >= static_cast<int>(settings_.scenes.size())) {
    log_.write(fmt::format("There is no scene at build index {}; the load is refused", index));
    return false;
  }
  pending_ = index;
  return true;
}

void SceneManager::addScene(std::string name, nlohmann::json document) {
  const int index = settings_.sceneIndex(name);
  // Replacing the document in place keeps the scene's index, so build indices already handed out
  // still mean the same scene.
  if (index >= 0) {
    settings_.scenes[index].document = std::move(document);
    return;
  }
  settings_.scenes.push_back({std::move(name), {}, std::move(document)});
}

void SceneManager::addPrefab(std::string name, nlohmann::json document) {
  for (auto& [n, doc] : prefabs_)
    if (n == name) {
      doc = std::move(document);
      return;
    }
  prefabs_.emplace_back(std::move(name), std::move(document));
}

std::string SceneManager::sceneLabel(int index) const {
  const SceneEntry& e = settings_.scenes.at(index);
  return e.document ? fmt::format("scene \"{}\"", e.name) : fmt::format("scenes/{}.json", e.name);
}

void SceneManager::preload(int index, nlohmann::json document) {
  // There is one slot: a second preload replaces the first.
  preloaded_.emplace(index, std::move(document));
}

nlohmann::json SceneManager::readScene(int index) const {
  if (preloaded_) {
    auto taken = std::move(*preloaded_);
    // The slot is emptied whether or not the index matches. A document preloaded for scene 2 is
    // dropped when scene 3 is read first, and scene 2 then comes from its usual source.
    preloaded_.reset();
    if (taken.first == index) return std::move(taken.second);
  }
  const SceneEntry& e = settings_.scenes.at(index);
  // Returns a copy, so the scene can be opened again from the same entry.
  if (e.document) return *e.document;
  return SceneFile::read(e.file, sceneLabel(index));
}

nlohmann::json SceneManager::readPrefab(std::string_view name) const {
  for (const auto& [n, doc] : prefabs_)
    if (n == name) return doc;
  // Checked only after the prefabs in memory, since just here the name becomes part of a path.
  if (!plainName(name)) throw std::runtime_error(fmt::format("prefab name \"{}\" may not hold a path", name));
  return SceneFile::read(settings_.contentDir / "prefabs" / (std::string(name) + ".json"),
                      fmt::format("prefabs/{}.json", name));
}

// Gives nothing for a prefab held in memory, which has no file, or for a name that holds a path. A
// returned path is not checked for existence.
std::optional<std::filesystem::path> SceneManager::prefabFile(std::string_view name) const {
  for (const auto& [n, doc] : prefabs_)
    if (n == name) return std::nullopt;
  if (!plainName(name)) return std::nullopt;
  return settings_.contentDir / "prefabs" / (std::string(name) + ".json");
}

void SceneManager::setActive(int index) {
  activeIndex_ = index;
  activeName_ = settings_.scenes.at(static_cast<std::size_t>(index)).name;
}

}  // namespace platform
