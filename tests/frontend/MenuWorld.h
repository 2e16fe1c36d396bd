// One run of the game over the real content folder (the menu scene, the levels) on a virtual clock
// at 60 frames a second, with every log line, analytics event and ad call kept for the test.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "frontend/MMController.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/PanelAnimation.h"
#include "platform/TempDir.h"

namespace frontend::tests {

class MenuWorld {
public:
  static constexpr int fps = 60;

  /// A fresh process over `data` (a fresh folder when null), showing nothing yet.
  explicit MenuWorld(const std::filesystem::path* data = nullptr) {
    platform::EngineConfig config;
    config.types = &app::gameTypes();
    config.build = platform::BuildSettings::load(std::filesystem::path(TORVANE_TEST_DIR) / ".." / "content");
    config.dataDir = data ? *data : dir_ / "data";
    auto clock = std::make_unique<platform::VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    config.echoLog = false;
    engine_ = std::make_unique<platform::Engine>(std::move(config));
    engine_->log().addListener([this](std::string_view line) { log.push_back({frame(), std::string(line)}); });
    engine_->analytics().addListener([this](const platform::AnalyticsEvent& e) { events.push_back(e); });
    engine_->signals().urlOpened.add([this](const std::string& url) { urls.push_back(url); });
    engine_->signals().sceneLoaded.add([this](const std::string& name, int) { scenes.push_back({frame(), name}); });
  }

  platform::Engine& engine() { return *engine_; }
  const platform::tests::TempDir& dir() const { return dir_; }

  /// Opens the menu scene as the game does at launch, for a player who has answered the consent
  /// dialog before (its own tests cover the first start).
  void launch() {
    if (!engine_->prefs().entries().count("showConsent")) engine_->prefs().setInt("showConsent", 1);
    ASSERT_TRUE(engine_->openFirstScene("NewMainMenu"));
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_->tick(fps);
      engine_->runFrame();
    }
  }
  /// Runs frames until scaled game time has reached `t` seconds (at time scale 1).
  void runUntil(double t) {
    while (engine_->time().time() + 1e-6 < t) frames();
  }
  std::uint64_t frame() const { return engine_->time().frameCount(); }
  double now() const { return engine_->time().time(); }

  /// The object at a path of names from a root, active or not; fails the test when missing.
  platform::Object& at(std::string_view path) {
    platform::Object* o = engine_->findByNameIncludingInactive(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  bool active(std::string_view path) { return at(path).activeInHierarchy(); }
  bool interactable(std::string_view path) { return at(path).getComponent<platform::Button>()->interactable; }
  platform::PanelAnimation& panel(std::string_view path) { return *at(path).getComponent<platform::PanelAnimation>(); }
  MMController& menu() { return *MMController::statics(*engine_).MMC.get(); }

  /// Frames (counted from start-up) of the log lines equal to `line`.
  std::vector<std::uint64_t> logged(std::string_view line) const {
    std::vector<std::uint64_t> out;
    for (const auto& l : log)
      if (l.text == line) out.push_back(l.frame);
    return out;
  }
  /// The names of the recorded analytics events, with "=value" for those that carry one.
  std::vector<std::string> eventNames() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value ? e.name + ":" + *e.param + "=" + *e.value : e.name);
    return out;
  }

  struct Line {
    std::uint64_t frame;
    std::string text;
  };
  struct SceneLoad {
    std::uint64_t frame;
    std::string name;
  };
  std::vector<Line> log;
  std::vector<platform::AnalyticsEvent> events;
  std::vector<std::string> urls;
  std::vector<SceneLoad> scenes;

  // Paths of the menu scene.
  static constexpr const char* mainPanel = "Canvas/Mainmenu/MMPanel";
  static constexpr const char* typePanel = "Canvas/Mainmenu/LevelTypePanel";
  static constexpr const char* carPanel = "Canvas/Mainmenu/CarSelectPanel";
  static constexpr const char* grid = "Canvas/Mainmenu/TransportMissionPanel";
  static constexpr const char* overlay = "Canvas/Mainmenu/Loading";
  static constexpr const char* startup = "Canvas/StartupOverlay";
  static constexpr const char* fade = "Canvas/FadePanel";
  static constexpr const char* exitPanel = "exit/ExitPanel";
  static std::string levelButton(int n) { return std::string(grid) + "/Level" + std::to_string(n); }

private:
  platform::tests::TempDir dir_;
  platform::VirtualClock* clock_ = nullptr;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace frontend::tests
