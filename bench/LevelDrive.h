// Level 1 as a player drives it, in-process on a virtual clock at 60 frames a second: the menu
// opened first (consent refused), then the level, its briefing closed, the first start's tutorial
// waited out and the throttle held. `restart` loads the level again for a further drive.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/registerAll.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"

namespace bench {

class LevelDrive {
public:
  explicit LevelDrive(std::string scene = "1") : scene_(std::move(scene)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    platform::EngineConfig config;
    config.types = &app::gameTypes();
    config.build = platform::BuildSettings::load(TORVANE_CONTENT_DIR);
    config.dataDir = dir_ / "data";
    config.echoLog = false;
    auto clock = std::make_unique<platform::VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    engine_ = std::make_unique<platform::Engine>(std::move(config));
    if (!engine_->openFirstScene("NewMainMenu")) std::abort();
    frame();
    call("ConsentScript", "No");
    restart();
  }
  ~LevelDrive() {
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void frame() {
    clock_->tick(60);
    engine_->runFrame();
  }

  /// True while the level runs: game time goes on (the end screens stop it).
  bool driving() const { return engine_->time().timeScale() > 0; }

  /// Loads the level (again), closes its briefing, waits while game time stands still (the first
  /// start's tutorial) and holds the throttle.
  void restart() {
    engine_->input().release(platform::Input::throttle);
    engine_->scenes().load(scene_);
    for (int i = 0; i < 600 && engine_->scenes().activeName() != scene_; ++i) frame();
    frame();
    frame();
    platform::Object* ok = engine_->findByName("Canvas/briefPanel/OK");
    auto* button = ok ? ok->getComponent<platform::Button>() : nullptr;
    if (!button || !button->click()) std::abort();
    for (int i = 0; i < 60; ++i) frame();
    for (int i = 0; i < 1200 && !driving(); ++i) frame();
    engine_->input().hold(platform::Input::throttle, 1.0f);
  }

  platform::Engine& engine() { return *engine_; }

private:
  void call(const char* type, const char* operation) {
    const platform::TypeInfo* t = engine_->types().find(type);
    platform::Component* c = t ? engine_->findByType(*t) : nullptr;
    const platform::OperationInfo* op = t ? t->operation(operation) : nullptr;
    if (!c || !op) std::abort();
    op->call(*c, platform::Arg{});
  }

  std::string scene_;
  std::filesystem::path dir_;
  platform::VirtualClock* clock_ = nullptr;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace bench
