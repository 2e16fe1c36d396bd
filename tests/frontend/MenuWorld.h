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
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"

namespace frontend::tests {

class MenuWorld {
public:
  static constexpr int fps = 60;

  /// A fresh process over `data` (a fresh folder when null), showing nothing yet.
  explicit MenuWorld(const std::filesystem::path* data = nullptr)
      : run_({.types = &app::gameTypes(),
              .build = platform::BuildSettings::load(std::filesystem::path(TORVANE_TEST_DIR) / ".." / "content"),
              .dataDir = data ? *data : std::filesystem::path(),
              .fps = fps,
              .keepLog = false}) {
    engine().log().addListener([this](std::string_view line) { log.push_back({frame(), std::string(line)}); });
    engine().analytics().addListener([this](const platform::AnalyticsEvent& e) { events.push_back(e); });
    engine().signals().urlOpened.add([this](const std::string& url) { urls.push_back(url); });
    engine().signals().sceneLoaded.add([this](const std::string& name, int) { scenes.push_back({frame(), name}); });
  }

  platform::Engine& engine() { return run_.engine(); }
  const platform::tests::TempDir& dir() const { return run_.dir(); }

  /// Opens the menu scene as the game does at launch, for a player who has answered the consent
  /// dialog before (its own tests cover the first start).
  void launch() {
    if (!engine().prefs().entries().count("showConsent")) engine().prefs().setInt("showConsent", 1);
    ASSERT_TRUE(engine().openFirstScene("NewMainMenu"));
  }

  void frames(int n = 1) { run_.frames(n); }
  /// Runs frames until scaled game time has reached `t` seconds (at time scale 1).
  void runUntil(double t) {
    while (engine().time().time() + 1e-6 < t) frames();
  }
  std::uint64_t frame() const { return run_.engine().time().frameCount(); }
  double now() const { return run_.engine().time().time(); }

  /// The object at a path of names from a root, active or not; fails the test when missing.
  platform::Object& at(std::string_view path) {
    platform::Object* o = engine().findByNameIncludingInactive(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  bool active(std::string_view path) { return at(path).activeInHierarchy(); }
  bool interactable(std::string_view path) { return at(path).getComponent<platform::Button>()->interactable; }
  platform::PanelAnimation& panel(std::string_view path) { return *at(path).getComponent<platform::PanelAnimation>(); }
  MMController& menu() { return *MMController::statics(engine()).MMC.get(); }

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
  platform::tests::TestEngine run_;
};

}  // namespace frontend::tests
