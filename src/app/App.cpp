#include "app/App.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "app/Options.h"
#include "app/registerAll.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"

namespace app {

namespace {

std::atomic<bool> stopRequested{false};

void onStopSignal(int) { stopRequested = true; }

/// Plays on the system clock without a window, one frame per 1/fps s, until asked to stop.
int runHeadless(platform::Engine& engine, int fps) {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  const auto frame = std::chrono::duration<double>(1.0 / fps);
  auto next = std::chrono::steady_clock::now();
  while (!stopRequested && !engine.quitRequested()) {
    engine.runFrame();
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(next);
  }
  engine.quit();
  return 0;
}

}  // namespace

int runApp(int argc, char** argv) {
  int exitCode = 0;
  auto options = parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;

  platform::EngineConfig config;
  config.types = &gameTypes();
  try {
    config.build = platform::BuildSettings::load(options->contentDir);
    config.dataDir = platform::resolveDataFolder(options->dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvane: %s\n", e.what());
    return 2;
  }
  config.seed = options->seed.value_or(options->headless ? 1 : std::random_device{}());

  if (!options->headless) {
    std::fprintf(stderr, "torvane: this build has no window yet; run it with --headless\n");
    return 2;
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
