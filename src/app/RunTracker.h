// Follows the level runs of one engine, as the run recorder and the driver's `expect` see them: a
// run starts when a scene with a level controller opens and ends at its first result, the level
// progression event of the completion or failure panel, or unfinished when its scene is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/ListenerList.h"

namespace platform {
class Engine;
}

namespace app {

/// One run of a level scene.
struct LevelRun {
  std::string scene;
  /// The frame in which the scene opened (0 for the first scene), and scaled game time then.
  std::uint64_t startFrame = 0;
  double openedAt = 0.0;
  /// It opened at a checkpoint after a revive.
  bool revived = false;
  /// Index in the level's vehicles of the vehicle driven.
  int vehicle = 0;
  /// "completed", "failed", "left" (the scene went before a result) or empty while it runs.
  std::string result;
  std::uint64_t endFrame = 0;
  /// Seconds the level clock ran, at the end.
  double seconds = 0.0;
};

/// Attaches to the engine's analytics and signals when made, detaches when destroyed; the engine
/// must outlive it.
class RunTracker {
public:
  explicit RunTracker(platform::Engine& engine);
  ~RunTracker();
  RunTracker(const RunTracker&) = delete;
  RunTracker& operator=(const RunTracker&) = delete;

  /// The run going on now, or null.
  const LevelRun* current() const { return current_ ? &*current_ : nullptr; }
  /// The last run that ended, or null.
  const LevelRun* lastEnded() const { return lastEnded_ ? &*lastEnded_ : nullptr; }

  /// A run started: told at the end of the frame its scene opened in (frame 1 for the first scene).
  platform::ListenerList<const LevelRun&> started;
  /// A run ended: told at once, in the middle of the frame (a scene load: as the old scene goes).
  platform::ListenerList<const LevelRun&> ended;

private:
  void sceneOpened(const std::string& name);
  void frameEnded();
  void finish(std::string result);

  platform::Engine& engine_;
  std::optional<LevelRun> pending_;
  std::optional<LevelRun> current_;
  std::optional<LevelRun> lastEnded_;
  int analyticsListener_ = 0;
  int sceneListener_ = 0;
  int frameListener_ = 0;
};

}  // namespace app
