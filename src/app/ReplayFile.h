// A replay: one recorded run of a level as an automation script. The script replays the whole
// session the run was part of, from the game's start, because only that reaches the same state:
// the ad rotation, the process statics and the random numbers all carry over from the menu. Its
// header (comment lines) holds what the driver needs before the first scene opens: the game's
// version, the seed, the first scene, the frame rate and the preferences the session started with;
// it ends with the `expect` command that checks the run's end, the ghost's poses and a checksum.
//
//   #! torvane replay 1
//   # Level 3 completed in 00:41.22, recorded by Torvane 0.1.0.
//   # version 0.1.0
//   # seed 12345
//   # scene NewMainMenu
//   # fps 60
//   # prefs {"GetCoins":300,"showConsent":1}
//   # records {"3":{"best":44.1,"last":"failed","lastSeconds":12.5}}
//   # run 3 completed 41.22 start 5021 end 9021 vehicle 0 revived 0
//   frames 14
//   press Canvas/Mainmenu/MMPanel/PlayButton
//   ...
//   expect 3 completed 41.22
//   # ghost 0.1 0 0.52 -25.3 1 0 0 0
//   # checksum fnv1a64 0123456789abcdef
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/RunRecords.h"

namespace platform {
struct BuildSettings;
}

namespace app {

/// The run a replay ends with.
struct RecordedRun {
  /// The level scene ("3", "StuntArena").
  std::string scene;
  /// "completed" or "failed".
  std::string result;
  /// Seconds the level clock ran.
  double seconds = 0.0;
  /// The frame in which the level scene opened, and the frame in which the run ended.
  std::uint64_t startFrame = 0;
  std::uint64_t endFrame = 0;
  /// Index in the level's vehicles of the vehicle driven.
  int vehicle = 0;
  /// The run started at a checkpoint after a revive (it cannot be a level's best).
  bool revived = false;
};

/// Everything the header says.
struct ReplayHeader {
  /// The game version that recorded it.
  std::string version;
  std::uint64_t seed = 1;
  /// The scene the session started in.
  std::string scene;
  int fps = 60;
  /// The preference store when the session started.
  std::map<std::string, int> prefs;
  /// What was kept of the player's runs when the session started (the completion panel and the
  /// level grid show it).
  std::map<std::string, common::RunRecords::Level> records;
  RecordedRun run;
};

/// A replay read and checked: its header, its whole text (a script) and the ghost's poses.
struct Replay {
  ReplayHeader header;
  std::string text;
  std::vector<common::GhostPose> ghost;
};

/// Writing and reading replay files. Plain functions over text; the library keeps the files.
class ReplayFile {
public:
  /// The first line's start; the number after it is the format.
  static constexpr std::string_view magic = "#! torvane replay";
  static constexpr int format = 1;
  /// The largest replay file read: a run of an hour at 60 frames a second stays well inside it.
  static constexpr std::size_t maxBytes = 64u * 1024 * 1024;

  /// Whether a script's first line marks it as a replay.
  static bool isReplay(std::string_view firstLine);

  /// The text of a replay: the header, the script `body` (ending with the frame of the run's end),
  /// the `expect` line, the ghost's poses and the checksum.
  static std::string write(const ReplayHeader& header, const std::vector<std::string>& body,
                           const std::vector<common::GhostPose>& ghost);

  /// Reads and checks a replay's text: the format, every header line, the checksum (a file cut
  /// short or edited since it was recorded is refused) and that both scenes are in `build`'s
  /// catalogue. Nothing, with `error` set to one sentence saying why, when it is refused.
  static std::optional<Replay> read(std::string_view text, const platform::BuildSettings& build, std::string& error);
  /// `read` of a file; an unreadable file is refused too.
  static std::optional<Replay> load(const std::filesystem::path& file, const platform::BuildSettings& build,
                                    std::string& error);

  /// The `expect` command that checks `run`'s end.
  static std::string expectLine(const RecordedRun& run);
  /// The checksum of `bytes` as the file writes it (FNV-1a, 64 bits, 16 hex digits).
  static std::string checksum(std::string_view bytes);
  /// A word of the script language: quoted when it must be.
  static std::string word(std::string_view text);
};

}  // namespace app
