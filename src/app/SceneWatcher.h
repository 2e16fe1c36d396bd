// A level designer's view of their edits without a restart (the --watch flag): when the open scene's
// file, or a prefab it instances, changes on disk, the scene opens again as a restart of the level
// would, and one line says so. A file that does not load leaves the running scene as it was, and the
// loader's line names the fault. The files are looked at from the main thread a few times a second
// (their size and time first, their bytes only when those moved), so a scripted run sees a change
// at the same frame every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

class SceneWatcher {
public:
  /// Real seconds between two looks at the files (virtual seconds in a scripted run).
  static constexpr double pollSeconds = 0.25;

  /// Watches the scene `engine` has open, and each one it opens later, until this is destroyed;
  /// `engine` must outlive it. Says in one line that it watches.
  explicit SceneWatcher(platform::Engine& engine);
  ~SceneWatcher();
  SceneWatcher(const SceneWatcher&) = delete;
  SceneWatcher& operator=(const SceneWatcher&) = delete;

  /// Looks at the files now and, when one of them reads differently, asks for the open scene again
  /// (the load takes effect at the end of the next frame). The end of a frame calls it every
  /// `pollSeconds`.
  void poll();

  /// The files watched now: the open scene's and those of the prefabs it instances, nested ones
  /// included, all inside the content folder.
  std::vector<std::filesystem::path> files() const;

private:
  struct File {
    std::filesystem::path path;
    std::string label;  // as messages name it: "scenes/1.json", "prefabs/Car.json"
    bool exists = false;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    std::uint64_t digest = 0;  // of the bytes, so a file saved unchanged is no change
  };

  void watch(int sceneIndex);
  void frameEnded();
  void sceneLoaded(const std::string& name, int index);

  platform::Engine& engine_;
  int frameListener_ = 0;
  int loadListener_ = 0;
  std::vector<File> files_;
  double lastPoll_ = 0.0;
  // The scene asked for again and the files that changed, until that load has been tried.
  std::optional<int> reloading_;
  std::string changed_;
};

}  // namespace app
