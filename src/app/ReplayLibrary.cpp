/*
 * Keeps finished runs as replay files, with an index of them, levels_, in memory. The constructor
 * builds the index from the folder; file() writes a run, enters it in the index once the write has
 * succeeded, and trims the old ones. best, last, runs and fill answer from the index alone, while
 * ghost opens the best file again. Run numbers come from nextNumber_, one count shared by the
 * scenes.
 */
#include "app/ReplayLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <system_error>

#include <fmt/format.h>

#include "platform/base/DataFolder.h"
#include "platform/base/FileDescriptor.h"
#include "platform/base/Log.h"

namespace app {

namespace {

constexpr mode_t ownerOnlyFile = 0600;
constexpr mode_t ownerOnlyFolder = 0700;
constexpr std::string_view extension = ".replay";
constexpr std::string_view bestTag = "best";

/// A scene name that can stand in a file name as it is.
bool plainName(const std::string& scene) {
  // A leading dot would allow ".." or a hidden file; dots further on are fine, since parseName
  // splits at the last one.
  if (scene.empty() || scene.front() == '.') return false;
  for (char c : scene)
    if (c == '/' || c == '\0' || c == '\\') return false;
  return true;
}

/// "3.000012.replay" is scene "3", run 12; "3.best.replay" is scene "3"'s best (number 0).
bool parseName(const std::string& name, std::string& scene, std::uint64_t& number, bool& best) {
  if (!name.ends_with(extension)) return false;
  const std::string stem = name.substr(0, name.size() - extension.size());
  // The last dot parts the tag from the scene, so "a.b.000012" is scene "a.b", run 12. A leftover
  // "3.best.replay.tmp" has already failed the extension test.
  const auto dot = stem.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  scene = stem.substr(0, dot);
  const std::string tag = stem.substr(dot + 1);
  best = tag == bestTag;
  if (best) {
    number = 0;
    return true;
  }
  const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
  return !tag.empty() && ec == std::errc() && end == tag.data() + tag.size() && number > 0;
}

}  // namespace

ReplayLibrary::ReplayLibrary(const std::filesystem::path& dataDir, const platform::BuildSettings& build, platform::Log& log)
    : folder_(dataDir / "replays"), build_(build), log_(log) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    std::string scene;
    std::uint64_t number = 0;
    bool best = false;
    if (!entry.is_regular_file(ec) || !parseName(name, scene, number, best)) continue;
    // A file that is not offered still holds its number: a new run never writes over it.
    if (number >= nextNumber_) nextNumber_ = number + 1;
    std::string why;
    const std::optional<Replay> replay = ReplayFile::load(entry.path(), build_, why);
    if (!replay || replay->header.run.scene != scene) {
      log_.write(fmt::format("Replay {} is not offered: {}", entry.path().string(),
                             replay ? "it holds a run of another scene" : why));
      continue;
    }
    Kept kept{entry.path(), replay->header.run};
    if (best) levels_[scene].best = std::move(kept);
    else levels_[scene].runs[number] = std::move(kept);
  }
}

bool ReplayLibrary::ensureFolder() {
  try {
    platform::ensureDataFolder(folder_);
  } catch (const std::exception& e) {
    log_.write(fmt::format("Replays are not kept: {}", e.what()));
    return false;
  }
  // An older folder may have been made with looser rights; the player's runs are theirs alone.
  ::chmod(folder_.c_str(), ownerOnlyFolder);
  return true;
}

// Written as the preferences are: a fresh temporary file, synced, renamed over the old one.
bool ReplayLibrary::writeFile(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path tmp = file.string() + ".tmp";
  // The text of errno is taken before the unlink, which could change it.
  auto failed = [&](std::string_view what) {
    log_.write(fmt::format("Replay {} is not kept: cannot {} {} ({})", file.string(), what, tmp.string(),
                           platform::errnoText()));
    ::unlink(tmp.c_str());
    return false;
  };
  ::unlink(tmp.c_str());
  // O_EXCL makes sure the file is a new one, which is why a leftover was unlinked first. The umask
  // can take bits away from the mode given to open, so fchmod sets it again.
  platform::FileDescriptor out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnlyFile));
  if (!out.valid()) return failed("create");
  if (::fchmod(out.get(), ownerOnlyFile) != 0) return failed("set the mode of");
  if (!out.writeAll(text)) return failed("write");
  // Synced before the rename: otherwise a crash could leave the final name on a file whose
  // contents never reached the disk.
  if (::fsync(out.get()) != 0) return failed("sync");
  if (!out.close()) return failed("close");
  if (::rename(tmp.c_str(), file.c_str()) != 0) return failed("rename");
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place, so a failure here is not reported.
  platform::FileDescriptor dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

std::optional<ReplayLibrary::Filed> ReplayLibrary::file(const ReplayHeader& header, const std::string& text) {
  const RecordedRun& run = header.run;
  if (!plainName(run.scene)) {
    log_.write(fmt::format("Replay of scene \"{}\" is not kept: the name cannot be a file name", run.scene));
    return std::nullopt;
  }
  if (!ensureFolder()) return std::nullopt;
  Level& level = levels_[run.scene];

  Filed filed;
  // The number is used up only after the write has succeeded. Six digits are a minimum width: run
  // 12 gives "3.000012.replay", and run 1000000 gets seven digits and still parses.
  const std::uint64_t number = nextNumber_;
  filed.file = folder_ / fmt::format("{}.{:06}{}", run.scene, number, extension);
  if (!writeFile(filed.file, text)) return std::nullopt;
  ++nextNumber_;
  level.runs[number] = Kept{filed.file, run};
  // The map is ordered by number, so begin() is the oldest: with lastKept at 5, filing run 6 after
  // runs 1 to 5 removes run 1. It is a loop because the constructor may have loaded more than
  // that.
  while (level.runs.size() > static_cast<std::size_t>(lastKept)) {
    std::error_code ec;
    std::filesystem::remove(level.runs.begin()->second.file, ec);
    level.runs.erase(level.runs.begin());
  }

  const std::optional<double> best = level.best ? std::optional<double>(level.best->run.seconds) : std::nullopt;
  if (run.result == "completed" && !run.revived && common::RunRecords::isNewBest(run.seconds, best)) {
    const std::filesystem::path bestFile = folder_ / fmt::format("{}.{}{}", run.scene, bestTag, extension);
    // The best is a second copy under its own name, so trimming does not take it. If this write
    // fails, the older best stays and the run still counts as filed.
    if (writeFile(bestFile, text)) {
      level.best = Kept{bestFile, run};
      filed.newBest = true;
    }
  }
  return filed;
}

std::optional<std::filesystem::path> ReplayLibrary::best(const std::string& scene) const {
  auto it = levels_.find(scene);
  if (it == levels_.end() || !it->second.best) return std::nullopt;
  return it->second.best->file;
}

std::optional<std::filesystem::path> ReplayLibrary::last(const std::string& scene) const {
  auto it = levels_.find(scene);
  if (it == levels_.end() || it->second.runs.empty()) return std::nullopt;
  return it->second.runs.rbegin()->second.file;
}

std::vector<std::filesystem::path> ReplayLibrary::runs(const std::string& scene) const {
  std::vector<std::filesystem::path> out;
  if (auto it = levels_.find(scene); it != levels_.end())
    for (const auto& [number, kept] : it->second.runs) out.push_back(kept.file);
  return out;
}

void ReplayLibrary::fill(common::RunRecords& records) const {
  for (const auto& [scene, level] : levels_) {
    common::RunRecords::Level& r = records.levels[scene];
    // The index overrules what `records` held: no best file means no best time. The last run,
    // though, is left as it was when no run is kept.
    r.bestSeconds = level.best ? std::optional<double>(level.best->run.seconds) : std::nullopt;
    if (!level.runs.empty()) {
      r.lastResult = level.runs.rbegin()->second.run.result;
      r.lastSeconds = level.runs.rbegin()->second.run.seconds;
    }
  }
}

std::optional<common::GhostTrack> ReplayLibrary::ghost(const std::string& scene) const {
  const std::optional<std::filesystem::path> file = best(scene);
  if (!file) return std::nullopt;
  std::string why;
  // The index keeps no poses, so the file is read and checked again; it may have changed or gone
  // since it was indexed.
  const std::optional<Replay> replay = ReplayFile::load(*file, build_, why);
  if (!replay) {
    log_.write(fmt::format("The ghost of {} does not race: {}", common::levelName(scene), why));
    return std::nullopt;
  }
  if (replay->ghost.empty()) return std::nullopt;
  return common::GhostTrack{replay->header.run.vehicle, replay->ghost};
}

}  // namespace app
