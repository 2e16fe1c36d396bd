// The replays kept in the player's data folder, in `replays/` (mode 0700; files 0600): per level
// scene the newest `lastKept` runs that reached an end ("3.000012.replay", numbered in the order they
// were played) and, apart from them and kept always, its best completed run ("3.best.replay").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "platform/scene/BuildSettings.h"

namespace platform {
class Log;
}

namespace app {

/// Owned by the windowed game for its whole run. Main thread only.
class ReplayLibrary {
public:
  /// Runs kept per level scene besides its best.
  static constexpr int lastKept = 5;

  /// Reads what `dataDir`/replays holds (the folder is made when the first run is filed). A file
  /// that does not read as a replay of this catalogue is left alone and not offered, with one line
  /// to `log`. `build` and `log` must outlive the library.
  ReplayLibrary(const std::filesystem::path& dataDir, const platform::BuildSettings& build, platform::Log& log);

  /// What filing a run did.
  struct Filed {
    std::filesystem::path file;
    bool newBest = false;
  };
  /// Keeps the replay `text` of a run that ended (`header.run`): as the level's newest run (the
  /// oldest beyond `lastKept` goes) and, for a completed run that was not revived and beats the
  /// best, as its best. Files are written whole or not at all. Nothing, with a log line, when the
  /// folder or file cannot be written.
  std::optional<Filed> file(const ReplayHeader& header, const std::string& text);

  /// The best run's file of `scene`, or nothing.
  std::optional<std::filesystem::path> best(const std::string& scene) const;
  /// The newest kept run's file of `scene`, or nothing.
  std::optional<std::filesystem::path> last(const std::string& scene) const;
  /// The kept runs of `scene`, oldest first.
  std::vector<std::filesystem::path> runs(const std::string& scene) const;

  /// Writes what is kept into the game's records (best times, last runs; ghosts come per level).
  void fill(common::RunRecords& records) const;
  /// The best run's ghost of `scene`, read from its file; nothing when it has none.
  std::optional<common::GhostTrack> ghost(const std::string& scene) const;

  const std::filesystem::path& folder() const { return folder_; }
  /// Where the library's diagnostics go (and the recorder's): not the game's log, whose lines are
  /// part of what a session prints and its replay must print again.
  platform::Log& log() const { return log_; }

private:
  struct Kept {
    std::filesystem::path file;
    RecordedRun run;
  };
  struct Level {
    std::optional<Kept> best;
    std::map<std::uint64_t, Kept> runs;  // by number
  };

  bool writeFile(const std::filesystem::path& file, const std::string& text);
  bool ensureFolder();

  std::filesystem::path folder_;
  const platform::BuildSettings& build_;
  platform::Log& log_;
  std::map<std::string, Level> levels_;
  std::uint64_t nextNumber_ = 1;
};

}  // namespace app
