// The windowed game: opens the window, then runs frames — window events into input, the engine's
// frames, sound, drawing, the frame-time overlay — until the player closes the window or the game
// quits. Game time advances one fixed step per frame, as in a scripted run, and the frames keep pace
// with the wall clock; every level run is recorded, and a kept run can be watched from the level
// grid. Without a display it says so in one line and returns.
#pragma once

#include <functional>

#include "platform/core/Engine.h"

namespace app {

struct Options;
class RunRecorder;

/// The windowed game's frames: each advances the engine's virtual clock by one step of 1/`fps` s,
/// and the run recorder (when there is one) is told before the window's events of a frame are read
/// and before each frame runs. The recording tests drive the game through this very sequence.
class GameFrames {
public:
  static constexpr int fps = 60;

  /// `stopped`, when given, is asked before each frame: the game quits before the next frame once
  /// it has been asked to stop (a signal), however many frames were due.
  GameFrames(platform::Engine& engine, platform::VirtualClock& clock, RunRecorder* recorder,
             std::function<bool()> stopped = {})
      : engine_(engine), clock_(clock), recorder_(recorder), stopped_(std::move(stopped)) {}
  /// Before the window's events are read.
  void beforeEvents();
  /// Runs `count` frames after the events have been read (the recorder notes each); fewer when
  /// the game quits or is asked to stop on the way.
  void run(int count);

private:
  platform::Engine& engine_;
  platform::VirtualClock& clock_;
  RunRecorder* recorder_;
  std::function<bool()> stopped_;
};

/// Window settings from the command line.
struct WindowSettings {
  int width = 960;
  int height = 640;
  bool fullscreen = false;
  /// The open scene opens again when its files change (--watch).
  bool watchScenes = false;
  /// Quit after this many frames, printing each frame's times to standard output (0: play on).
  int frames = 0;
};

/// Plays the game in a window, starting at `firstScene` (the catalogue's first when empty).
/// Returns the exit status: 0 after a normal end, 2 when no window could be opened (the reason and
/// the suggestion to use --headless go to stderr) or the first scene cannot be opened.
int runWindowed(platform::EngineConfig config, const WindowSettings& settings, const std::string& firstScene);

}  // namespace app
