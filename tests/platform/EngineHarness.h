// A bare engine for the core's contract tests: the probe types only, a virtual clock at a fixed
// frame rate, a temporary data and content folder, and every log line kept for the test to read.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Probe.h"
#include "platform/TempDir.h"

namespace platform::tests {

/// The registry of the core tests: Probe and Marker. Built once, shared by every engine.
inline const TypeRegistry& coreTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry();
    t->add<Probe>("Probe");
    t->add<Marker>("Marker");
    return t;
  }();
  return *types;
}

/// One engine over a temporary folder, stepped `fps` frames per virtual second.
class EngineHarness {
public:
  /// `build` lists file scenes, if any; its content folder defaults to an empty one in the temp dir.
  explicit EngineHarness(int fps = 60, BuildSettings build = {}) : fps_(fps) {
    if (build.contentDir.empty()) build.contentDir = dir_ / "content";
    EngineConfig config;
    config.types = &coreTypes();
    config.build = std::move(build);
    config.dataDir = dir_ / "data";
    auto clock = std::make_unique<VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->log().addListener([this](std::string_view line) { log_.emplace_back(line); });
  }

  Engine& engine() { return *engine_; }
  VirtualClock& clock() { return *clock_; }
  const TempDir& dir() const { return dir_; }
  void setFps(int fps) { fps_ = fps; }

  /// Runs `n` frames of 1/fps seconds each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_->tick(fps_);
      engine_->runFrame();
    }
  }

  /// An object with a Probe (under `parent` when given).
  Probe& probe(std::string name, Object* parent = nullptr) {
    return engine_->createObject(std::move(name), parent).addComponent<Probe>();
  }

  /// Runs `action` whenever the probe of object `name` records `hook` (probes made by loads too).
  void onHook(const std::string& name, const std::string& hook, std::function<void(Probe&)> action) {
    engine_->statics<HookLog>().actions[name + ":" + hook] = std::move(action);
  }

  /// Every "object:hook" line recorded so far.
  std::vector<std::string>& hooks() { return engine_->statics<HookLog>().lines; }
  /// The recorded lines whose hook is `hook` (the part after the colon, exactly).
  std::vector<std::string> hooksNamed(std::string_view hook) {
    std::vector<std::string> out;
    for (const auto& line : hooks())
      if (line.substr(line.find(':') + 1) == hook) out.push_back(line);
    return out;
  }
  int count(std::string_view line) { return static_cast<int>(std::count(hooks().begin(), hooks().end(), line)); }

  const std::vector<std::string>& log() const { return log_; }
  /// True when some log line holds every fragment.
  bool logged(std::initializer_list<std::string_view> fragments) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& line) {
      return std::all_of(fragments.begin(), fragments.end(),
                         [&](std::string_view f) { return line.find(f) != std::string::npos; });
    });
  }

  /// Adds `document` as catalogue scene `name` and opens it.
  bool open(const std::string& name, nlohmann::json document) {
    engine_->scenes().addScene(name, std::move(document));
    return engine_->openFirstScene(name);
  }

  /// Names of every live object, in creation order.
  std::vector<std::string> objectNames() const {
    std::vector<std::string> out;
    for (Object* o : engine_->allObjects()) out.push_back(o->name());
    return out;
  }

private:
  TempDir dir_;
  std::vector<std::string> log_;
  VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine> engine_;
  int fps_;
};

}  // namespace platform::tests
