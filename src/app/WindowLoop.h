// The windowed game: opens the window, then runs frames on the system clock — window events into
// input, the engine's frame, sound, drawing, the frame-time overlay — until the player closes the
// window or the game quits. Without a display it says so in one line and returns.
#pragma once

#include "platform/core/Engine.h"

namespace app {

struct Options;

/// Window settings from the command line.
struct WindowSettings {
  int width = 960;
  int height = 640;
  bool fullscreen = false;
};

/// Plays the game in a window, starting at `firstScene` (the catalogue's first when empty).
/// Returns the exit status: 0 after a normal end, 2 when no window could be opened (the reason and
/// the suggestion to use --headless go to stderr) or the first scene cannot be opened.
int runWindowed(platform::EngineConfig config, const WindowSettings& settings, const std::string& firstScene);

}  // namespace app
