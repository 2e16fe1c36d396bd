// What the game knows of the player's recorded runs, level scene by level scene: the best completed
// time and the last run kept, the best run's vehicle poses for its ghost, and the player's wish to
// watch one of them. The app fills it from the replays kept in the data folder and acts on the wish;
// the completion panel, the level grid's replay strip and the ghost read it.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/base/Math.h"

namespace platform {
class Engine;
}

namespace common {

/// The vehicle's pose at one moment of a recorded run: scaled game seconds since the level scene
/// opened, world position and rotation.
struct GhostPose {
  double time = 0.0;
  platform::Vec3 position{0, 0, 0};
  platform::Quat rotation{1, 0, 0, 0};
};

/// A level's best run as its ghost follows it: which of the level's vehicles drove it, and its
/// poses in time order.
struct GhostTrack {
  int vehicle = 0;
  std::vector<GhostPose> poses;
};

/// An engine service (`engine.service<common::RunRecords>()`): plain data, empty until the app fills
/// it, so a scripted run or a watched replay (each its own engine) knows of no records at all.
class RunRecords {
public:
  RunRecords() = default;
  explicit RunRecords(platform::Engine&) {}

  /// What is kept of one level scene's runs.
  struct Level {
    /// Seconds on the level clock of the best completed run; none before the first completion.
    std::optional<double> bestSeconds;
    /// The last run kept: "completed" or "failed" (empty when none is kept), and its clock seconds.
    std::string lastResult;
    double lastSeconds = 0.0;
  };

  /// Which of a level's runs to watch.
  enum class Which { Best, Last };
  struct WatchRequest {
    std::string scene;
    Which which = Which::Best;
  };

  /// Whether a completed run of `seconds` beats `best`: the first completion always does, a later
  /// one only when it is faster (the clock counts in 0.02 s steps, so a tie is no new best).
  static bool isNewBest(double seconds, const std::optional<double>& best) {
    return !best || seconds < *best - 1e-6;
  }

  /// The records of `scene`, or null when nothing is kept of it.
  const Level* level(const std::string& scene) const {
    auto it = levels.find(scene);
    return it == levels.end() ? nullptr : &it->second;
  }

  /// By level scene name.
  std::map<std::string, Level> levels;
  /// The best runs' ghost tracks by level scene name; the app adds one when its level opens.
  std::map<std::string, GhostTrack> ghosts;
  /// Set by the level grid when the player asks to watch a run; the app takes it after the frame.
  std::optional<WatchRequest> watch;
};

/// How a player reads a level scene's name: "level 3" for a numbered level, else the name.
inline std::string levelName(const std::string& scene) {
  const bool number = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
  return number ? "level " + scene : scene;
}

/// A clock time as the player reads it: minutes, seconds and hundredths ("00:41.22").
inline std::string clockText(double seconds) {
  const long long hundredths = std::llround(std::max(0.0, seconds) * 100.0);
  const long long minutes = hundredths / 6000;
  const long long rest = hundredths % 6000;
  return fmt::format("{:02}:{:02}.{:02}", minutes, rest / 100, rest % 100);
}

}  // namespace common
