// The executable's entry: command line, engine set-up and the main loop (windowed, headless or
// scripted).
#pragma once

namespace app {

/// Runs the game with these arguments; returns the process exit status.
int runApp(int argc, char** argv);

}  // namespace app
