// The scene catalogue and the scene load requests. A load is a request that takes effect at the end
// of the frame (the last request of a frame wins); the engine carries it out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/scene/BuildSettings.h"

namespace platform {

class Log;

/// Owned by the engine. Names outside the catalogue are refused with a log line and never opened
/// as paths.
class SceneManager {
public:
  SceneManager(BuildSettings settings, Log& log) : settings_(std::move(settings)), log_(log) {}

  const BuildSettings& settings() const { return settings_; }
  /// The scene shown now ("" before the first load) and its build index (-1 before).
  const std::string& activeName() const { return activeName_; }
  int activeIndex() const { return activeIndex_; }

  /// Requests the scene `name` for the end of this frame; false (and a log line) when it is not in
  /// the catalogue.
  bool load(std::string_view name);
  /// Requests the scene at build index `index`; false (and a log line) when there is none.
  bool load(int index);
  /// The build index of the pending request, if any.
  std::optional<int> pending() const { return pending_; }
  /// Takes the pending request, leaving none (the engine, at the end of the frame).
  std::optional<int> takePending() { return std::exchange(pending_, std::nullopt); }
  /// Records catalogue scene `index` as the one shown (the engine, once its objects are made).
  void setActive(int index);

  /// Adds a scene to the end of the catalogue, or replaces the one of that name, with an in-memory
  /// document (for tests and tools).
  void addScene(std::string name, nlohmann::json document);
  /// Adds or replaces a prefab with an in-memory document.
  void addPrefab(std::string name, nlohmann::json document);

  /// Hands in the document of catalogue scene `index`, read ahead of time (off the main thread, by
  /// the asynchronous loader); the next read of a scene uses it for that index instead of the file,
  /// once, and drops it for any other index. Main thread only.
  void preload(int index, nlohmann::json document);
  /// The document of catalogue scene `index` (a preloaded one first); throws std::runtime_error
  /// naming the file at fault.
  nlohmann::json readScene(int index) const;
  /// The document of prefab `name`; throws std::runtime_error when there is none or it is malformed.
  nlohmann::json readPrefab(std::string_view name) const;
  /// The file prefab `name` is read from, inside the content folder's prefabs folder; nothing for
  /// an in-memory prefab or a name that holds a path.
  std::optional<std::filesystem::path> prefabFile(std::string_view name) const;
  /// The label used in messages for scene `index` ("scenes/1.json").
  std::string sceneLabel(int index) const;

private:
  BuildSettings settings_;
  Log& log_;
  std::string activeName_;
  int activeIndex_ = -1;
  std::optional<int> pending_;
  // Taken by the read that follows, whichever scene it reads (a read never uses a stale document).
  mutable std::optional<std::pair<int, nlohmann::json>> preloaded_;
  std::vector<std::pair<std::string, nlohmann::json>> prefabs_;
};

}  // namespace platform
