// The engine that the fuzz targets feed: the game's own types and content, a virtual clock, the log
// kept quiet, and a data folder of its own that is removed when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "app/registerAll.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/scene/BuildSettings.h"

namespace fuzz {

/// A folder under the system's temporary folder for one fuzzing process.
class FuzzFolder {
public:
  FuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvane-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

/// The process's fuzz folder, made on first use.
inline const std::filesystem::path& fuzzFolder() {
  static FuzzFolder folder;
  return folder.path();
}

/// The game's build settings, content included; `scenes` replaces the catalogue when given.
inline platform::BuildSettings gameBuild() { return platform::BuildSettings::load(TORVANE_CONTENT_DIR); }

/// An engine over `build` with the game's types, quiet, over the fuzz folder's data folder.
inline std::unique_ptr<platform::Engine> makeEngine(platform::BuildSettings build, platform::VirtualClock** clock = nullptr) {
  platform::EngineConfig config;
  config.types = &app::gameTypes();
  config.build = std::move(build);
  config.dataDir = fuzzFolder() / "data";
  auto owned = std::make_unique<platform::VirtualClock>();
  if (clock) *clock = owned.get();
  config.clock = std::move(owned);
  config.echoLog = false;
  auto engine = std::make_unique<platform::Engine>(std::move(config));
  // The first listener would otherwise hear every start-up line kept for it; one that drops them
  // keeps the log from holding lines for nobody.
  engine->log().addListener([](std::string_view) {});
  return engine;
}

/// Runs `n` frames of 1/60 s.
inline void frames(platform::Engine& engine, platform::VirtualClock& clock, int n) {
  for (int i = 0; i < n; ++i) {
    clock.tick(60);
    engine.runFrame();
  }
}

}  // namespace fuzz
