// One pending asynchronous scene load: the scene's file is read and parsed on a worker thread while
// the game runs on; its progress can be shown, and the scene opens when the game activates it.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class SceneManager;

/// Made by `AsyncSceneLoader::loadAsync`; shared by whoever waits on it. Every member function is
/// for the main thread; the worker only writes the progress and its result. Must not outlive the
/// catalogue that made it. Destroying it waits for the worker (which then stops early).
class SceneLoadOperation {
public:
  /// Where the worker reads from: a file, or a document the catalogue holds in memory.
  struct Source {
    std::filesystem::path file;
    std::optional<nlohmann::json> document;
  };

  SceneLoadOperation(SceneManager& scenes, std::string name, int index, Source source);
  ~SceneLoadOperation();
  SceneLoadOperation(const SceneLoadOperation&) = delete;
  SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

  const std::string& sceneName() const { return name_; }
  int sceneIndex() const { return index_; }

  /// 0 to 0.9 while the file is read and parsed, 0.9 once it waits for activation, 1 once activated.
  float progress() const;
  /// The share of the work done, 0 to 1, for a loading bar: 1 once the worker has finished and the
  /// scene only waits for its activation.
  float readiness() const;
  /// True once the worker has finished (successfully or not).
  bool isReady() const;
  /// Blocks until the worker has finished.
  void waitUntilReady() const;
  /// True once `activate` has run.
  bool isDone() const { return activated_; }

  /// Requests the scene for the end of this frame, as `SceneManager::load` does, using the document
  /// the worker read (waiting for it if it is not ready yet). A file the worker could not read or
  /// parse is left to the ordinary load, which reports it. Once only; later calls do nothing.
  void activate();

private:
  struct Shared {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> cancel{false};
  };
  // The worker's result: the document, or nothing when the file could not be read or parsed.
  using Result = std::optional<nlohmann::json>;
  static Result work(std::shared_ptr<Shared> shared, Source source);

  SceneManager& scenes_;
  std::string name_;
  int index_;
  std::shared_ptr<Shared> shared_;
  mutable std::future<Result> worker_;
  bool activated_ = false;
};

}  // namespace platform
