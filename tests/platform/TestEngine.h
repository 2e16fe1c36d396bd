// The engine of one test: the fixture's component types and build settings over a temporary data
// (and, unless the build names one, content) folder, a virtual clock stepped at a fixed frame rate,
// and, when asked, every log line kept for the test to read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/TempDir.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene/BuildSettings.h"

namespace platform::tests {

/// What a test's engine is made of. Only `types` has no default; fields are in the order a
/// designated initialiser lists them.
struct EngineSetup {
  /// The component types; must outlive the engine.
  const TypeRegistry* types = nullptr;
  /// Catalogue, content folder and game settings, used as given.
  BuildSettings build{};
  /// When `build` names no content folder: true stands an empty "content" folder of the temp dir
  /// in, false leaves the content folder unset (files are then looked for nowhere in particular).
  bool tempContent = true;
  /// Where preferences and analytics are kept; "data" in the temp dir when empty. A folder that
  /// outlives the engine lets a second engine over it play a restart of the app.
  std::filesystem::path dataDir{};
  /// Frames per virtual second of `frames()`; 50 gives one physics step per frame.
  int fps = 60;
  /// Whether every log line is kept for `log()`.
  bool keepLog = true;
  /// Seed of the engine's random numbers.
  std::uint64_t seed = 1;
};

/// One engine over its own temporary folder, made at construction and destroyed (objects first,
/// then the folder) with this object. Log lines are never echoed.
class TestEngine {
public:
  /// Makes the engine; nothing is opened and no frame is run.
  explicit TestEngine(EngineSetup setup) : fps_(setup.fps) {
    EngineConfig config;
    config.types = setup.types;
    config.build = std::move(setup.build);
    if (setup.tempContent && config.build.contentDir.empty()) config.build.contentDir = dir_ / "content";
    config.dataDir = setup.dataDir.empty() ? dir_ / "data" : std::move(setup.dataDir);
    auto clock = std::make_unique<VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    config.seed = setup.seed;
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(std::move(config));
    if (setup.keepLog) engine_->log().addListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  /// The engine; lives as long as this object.
  Engine& engine() { return *engine_; }
  const Engine& engine() const { return *engine_; }
  /// The engine's clock, for tests and drivers that tick it themselves.
  VirtualClock& clock() { return *clock_; }
  /// The temporary folder holding the default data and content folders.
  const TempDir& dir() const { return dir_; }

  int fps() const { return fps_; }
  /// Changes the frame rate of later `frames()` calls.
  void setFps(int fps) { fps_ = fps; }

  /// Runs `n` frames of 1/fps virtual seconds each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_->tick(fps_);
      engine_->runFrame();
    }
  }

  /// Every log line written so far, when the setup keeps them (empty otherwise); a test may clear
  /// it to look at later lines only.
  std::vector<std::string>& log() { return log_; }
  const std::vector<std::string>& log() const { return log_; }

private:
  TempDir dir_;
  std::vector<std::string> log_;
  VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine> engine_;
  int fps_;
};

}  // namespace platform::tests
