#include "app/App.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <random>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/SceneWatcher.h"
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
int runHeadless(platform::Engine& engine, int fps, bool watch) {
  const StopSignals stop;
  std::optional<SceneWatcher> watcher;
  if (watch) watcher.emplace(engine);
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

/// Says in one line why a replay is not played; the run ends with status 2.
int refuseReplay(const Options& options, const std::string& why) {
  const std::string name = *options.script == "-" ? "from standard input" : "\"" + *options.script + "\"";
  std::cout << "{\"error\":" << platform::Json(fmt::format("replay {} is refused: {}", name, why)).dump()
            << ",\"line\":0,\"frame\":0,\"time\":0.0,\"real\":0.0}" << std::endl;
  return 2;
}

/// Plays a replay: its header, not the command line, gives the seed, the first scene, the frame rate
/// and the preferences to start from. A replay that does not check out is refused with one line.
int runReplay(platform::EngineConfig config, const Options& options, std::string text) {
  std::string why;
  const std::optional<Replay> replay = ReplayFile::read(text, config.build, why);
  if (!replay) return refuseReplay(options, why);
  const ReplayHeader& header = replay->header;
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock& virtualClock = *clock;
  config.clock = std::move(clock);
  config.echoLog = false;
  config.seed = header.seed;
  platform::Engine engine(std::move(config));
  engine.prefs().replaceAll(header.prefs);
  ScriptDriver driver(engine, virtualClock, std::cout, header.fps);
  driver.setReplay(header);
  if (!driver.openFirstScene(header.scene)) return 2;
  std::istringstream script(replay->text);
  return driver.run(script);
}

/// Drives the game from a script on the virtual clock; JSON lines go to standard output.
int runScripted(platform::EngineConfig config, const Options& options, std::istream& script) {
  // A replay file is read whole first: it is checked before anything runs, and its header makes the
  // engine. (Standard input is read as it comes; the driver refuses a replay there.)
  // Only the mark's few bytes are looked at first, so that a script of one endless line (or
  // /dev/zero) reaches the driver, which stops it at its line limit.
  if (*options.script != "-") {
    std::string start(ReplayFile::magic.size() + 3, '\0');  // room for a byte-order mark
    script.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(script.gcount()));
    if (ReplayFile::isReplay(start)) {
      std::string text = start;
      std::array<char, 64 * 1024> chunk{};
      while (script.read(chunk.data(), chunk.size()) || script.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(script.gcount()));
        if (text.size() > ReplayFile::maxBytes)
          return refuseReplay(options, fmt::format("it is larger than {} bytes", ReplayFile::maxBytes));
      }
      return runReplay(std::move(config), options, std::move(text));
    }
    script.clear();
    script.seekg(0);
  }
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock& virtualClock = *clock;
  config.clock = std::move(clock);
  config.echoLog = false;  // log lines are part of the JSON output instead
  platform::Engine engine(std::move(config));
  ScriptDriver driver(engine, virtualClock, std::cout, options.fps);
  const std::string first = options.scene.value_or(engine.build().scenes.empty() ? "" : engine.build().scenes[0].name);
  if (!driver.openFirstScene(first)) return 2;
  std::optional<SceneWatcher> watcher;
  if (options.watch) watcher.emplace(engine);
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
    window.watchScenes = options->watch;
    window.frames = options->frames.value_or(0);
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
    return runHeadless(engine, options->fps, options->watch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvane: %s\n", e.what());
    return 2;
  }
}

}  // namespace app
