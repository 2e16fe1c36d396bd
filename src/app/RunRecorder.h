// Records what the player does in the window as an automation script, frame by frame, and files
// every level run that reaches an end as a replay. It writes down what the input router hands the
// game — held controls, keys, button clicks (as presses by path), closed ads, finished swipes — and
// counts the frames between them, so the driver, which feeds the same things between the same
// frames, plays the session again to the same end.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "app/RunTracker.h"

namespace platform {
class Button;
class Engine;
class InputRouter;
}  // namespace platform

namespace app {

class ReplayLibrary;

/// One recorded session of the windowed game. Made before the session's first scene opens (it
/// takes the preferences the session starts with) and kept to its end; the engine, router and
/// library must outlive it. The window loop calls `beforeEvents` before it reads the window's
/// events for a frame and `beforeFrame` just before each frame it runs.
class RunRecorder {
public:
  /// Seconds of scaled game time between two ghost poses.
  static constexpr double poseInterval = 0.1;

  RunRecorder(platform::Engine& engine, platform::InputRouter& router, ReplayLibrary& library, std::uint64_t seed,
              std::string firstScene);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// Before the window's events: writes down the frame that ran since the last call (its commands
  /// are complete once its swipes have been handed out), and files a run that ended in it.
  void beforeEvents();
  /// Just before a frame runs: the held controls that changed and the keys that go down in it.
  void beforeFrame();

  /// The script so far (without the frames of the frame running now), for tests and tools.
  const std::vector<std::string>& lines() const { return lines_; }
  /// The replay files filed in this session, in order.
  const std::vector<std::string>& filed() const { return filed_; }

private:
  void held();
  void clicked(platform::Button& button);
  std::string targetOf(platform::Button& button) const;
  void samplePose();
  void fileRun(const LevelRun& run);

  platform::Engine& engine_;
  platform::InputRouter& router_;
  ReplayLibrary& library_;
  ReplayHeader header_;
  RunTracker runs_;
  std::vector<std::string> lines_;
  /// Commands for the frame about to run (or running): they go before it in the script.
  std::vector<std::string> pending_;
  /// Frames run and written down, and frames run since the last command.
  std::uint64_t framesWritten_ = 0;
  std::uint64_t idle_ = 0;
  std::map<std::string, float, std::less<>> held_;
  std::vector<common::GhostPose> poses_;
  double nextPose_ = 0.0;
  std::optional<LevelRun> ended_;
  std::vector<std::string> filed_;
  int clickListener_ = 0;
  int adListener_ = 0;
  int swipeListener_ = 0;
  int frameListener_ = 0;
  int startListener_ = 0;
  int endListener_ = 0;
};

}  // namespace app
