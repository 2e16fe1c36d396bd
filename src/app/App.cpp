#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "app/StopSignals.h"
#include "app/WindowLoop.h"
#include "app/registerAll.h"
#include "platform/base/ContentFolder.h"
#include "platform/base/DataFolder.h"
#include "platform/core/Engine.h"

namespace app {

namespace {

// Where the content is looked for when --content is not given, relative to the program's folder:
// installed, the game's data folder beside the bin folder (the build system works out the way from
// one to the other); in a build tree, the link named content that the build puts beside the program.
const std::vector<std::filesystem::path> contentCandidates{TORVANE_CONTENT_FROM_BINARY, "content"};

/// Plays on the system clock without a window, one frame per 1/fps s, until asked to stop.
int runHeadless(platform::Engine& engine, int fps) {
  const StopSignals stop;
  const auto frame = std::chrono::duration<double>(1.0 / fps);
  auto next = std::chrono::steady_clock::now();
  while (!stop.requested() && !engine.quitRequested()) {
    engine.runFrame();
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(next);
  }
  engine.quit();
  return 0;
}

/// Opens the script of a scripted run: standard input for "-", else the file, which must be a
/// readable file (not a folder). Null, with the reason on stderr, when it cannot be read.
std::istream* openScript(const std::string& name, std::ifstream& file) {
  if (name == "-") return &std::cin;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    std::fprintf(stderr, "torvane: cannot read script \"%s\": it is a folder\n", name.c_str());
    return nullptr;
  }
  file.open(name, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "torvane: cannot read script \"%s\": %s\n", name.c_str(), std::strerror(errno));
    return nullptr;
  }
  return &file;
}

/// Drives the game from a script on the virtual clock; JSON lines go to standard output.
int runScripted(platform::EngineConfig config, const Options& options, std::istream& script) {
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock& virtualClock = *clock;
  config.clock = std::move(clock);
  config.echoLog = false;  // log lines are part of the JSON output instead
  platform::Engine engine(std::move(config));
  ScriptDriver driver(engine, virtualClock, std::cout, options.fps);
  const std::string first = options.scene.value_or(engine.build().scenes.empty() ? "" : engine.build().scenes[0].name);
  if (!driver.openFirstScene(first)) return 2;
  return driver.run(script);
}

}  // namespace

int runApp(int argc, char** argv) {
  int exitCode = 0;
  auto options = parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;

  platform::EngineConfig config;
  config.types = &gameTypes();
  try {
    config.build = platform::BuildSettings::load(
        platform::resolveContentFolder(options->contentDir, platform::executablePath(argv[0]), contentCandidates));
    config.dataDir = platform::resolveDataFolder(options->dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvane: %s\n", e.what());
    return 2;
  }
  config.seed = options->seed.value_or(options->headless ? 1 : std::random_device{}());

  // A script drives the game on the virtual clock without a window; everything else plays in one.
  if (!options->headless && !options->script) {
    WindowSettings window;
    window.width = options->width;
    window.height = options->height;
    window.fullscreen = options->fullscreen;
    try {
      return runWindowed(std::move(config), window, options->scene.value_or(""));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "torvane: %s\n", e.what());
      return 2;
    }
  }

  if (options->script) {
    std::ifstream file;
    std::istream* script = openScript(*options->script, file);
    if (!script) return 2;
    try {
      return runScripted(std::move(config), *options, *script);
    } catch (const std::exception& e) {
      std::cout.flush();
      std::fprintf(stderr, "torvane: %s\n", e.what());
      return 2;
    }
  }

  try {
    platform::Engine engine(std::move(config));
    const std::string first = options->scene.value_or(engine.build().scenes.empty() ? "" : engine.build().scenes[0].name);
    if (!engine.openFirstScene(first)) return 2;
    return runHeadless(engine, options->fps);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvane: %s\n", e.what());
    return 2;
  }
}

}  // namespace app
