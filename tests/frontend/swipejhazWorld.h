// A small menu for the vehicle carousel's tests: a vehicle panel with five cards on a strip, badges,
// names, the buy and start buttons, the message and banner, three stat bars and a menu controller
// with the panels its level-grid transition switches; an engine on a 60 fps virtual clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "frontend/swipejhaz.h"
#include "platform/TestEngine.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace frontend::tests {

using nlohmann::json;

inline json uiObject(int id, const std::string& name, int parent, bool active = true, json components = json::array()) {
  json o = {{"id", id}, {"name", name}, {"active", active}, {"components", std::move(components)}};
  if (parent) o["parent"] = parent;
  return o;
}

/// The carousel's fields; tests change prices or stats before building the scene.
struct CarouselSetup {
  std::vector<std::string> prices{"0", "500", "1000", "1500", "2500"};
  std::vector<float> engine{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  std::vector<float> topSpeed{0.3f, 0.5f, 0.7f, 0.9f, 1.0f};
  std::vector<float> armour{0.5f, 0.1f, 0.9f, 0.4f, 0.7f};
  float timeToLerp = 0.5f;
};

class CarouselWorld {
public:
  static constexpr int cards = 5;

  explicit CarouselWorld(const CarouselSetup& setup = {})
      : run_({.types = &app::gameTypes(), .tempContent = false, .keepLog = false}) {
    engine().log().addListener([this](std::string_view line) { log.emplace_back(line); });

    json o = json::array();
    json badges = json::array(), names = json::array();
    o.push_back(uiObject(2, "Strip", 0));
    for (int i = 0; i < cards; ++i) {
      o.push_back(uiObject(10 + i, "Card" + std::to_string(i), 2));
      o.push_back(uiObject(20 + i, "Badge" + std::to_string(i), 10 + i, false));
      o.push_back(uiObject(30 + i, "Name" + std::to_string(i), 0, i == 0));
      badges.push_back(20 + i);
      names.push_back(30 + i);
    }
    o.push_back(uiObject(40, "Buy", 0, false));
    o.push_back(uiObject(41, "Price", 40, true, json::array({{{"type", "Text"}, {"text", ""}}})));
    o.push_back(uiObject(42, "Start", 0));
    o.push_back(uiObject(43, "NotEnough", 0, false));
    o.push_back(uiObject(44, "Banner", 0, false));
    o.push_back(uiObject(45, "EngineBar", 0, true, json::array({{{"type", "Image"}, {"fillAmount", setup.engine[0]}}})));
    o.push_back(uiObject(46, "SpeedBar", 0, true, json::array({{{"type", "Image"}, {"fillAmount", setup.topSpeed[0]}}})));
    o.push_back(uiObject(47, "ArmourBar", 0, true, json::array({{{"type", "Image"}, {"fillAmount", setup.armour[0]}}})));
    o.push_back(uiObject(
        1, "VehiclePanel", 0, true,
        json::array({{{"type", "swipejhaz"},
                      {"notenoughcoins", 43},
                      {"buttonPanel", 2},
                      {"Panel", 2},
                      {"Engine", setup.engine},
                      {"TopSpeed", setup.topSpeed},
                      {"Armour", setup.armour},
                      {"Engine_Bar", 45},
                      {"TopSpeed_Bar", 46},
                      {"Armour_Bar", 47},
                      {"timeToLerp", setup.timeToLerp},
                      {"StartLevel_button", 42},
                      {"TotalCoins", setup.prices},
                      {"CoinsBuyImages", badges},
                      {"coins_Button", 40},
                      {"CarNames", names},
                      {"NewCarsUnlocked", 44}},
                     {{"type", "AudioSource"}, {"clip", "slide"}, {"playOnEnable", false}, {"clipLength", 0.3}}})));
    // The menu controller with the panels its level-grid transition switches.
    o.push_back(uiObject(50, "Coins", 0, true, json::array({{{"type", "Text"}, {"text", ""}}})));
    o.push_back(uiObject(51, "LevelGrid", 0, false));
    o.push_back(uiObject(52, "Loading", 0, false));
    o.push_back(uiObject(
        53, "Menu", 0, true,
        json::array({{{"type", "MMController"}, {"coinstext", 50}, {"TransportMissionPanel", 51}, {"loading", 52}, {"CarSelectPanel", 1}}})));
    engine().scenes().addScene("NewMainMenu", {{"objects", o}});
  }

  /// Opens the menu and runs its first frame, for a player who has answered the consent dialog.
  void open() {
    if (!engine().prefs().entries().count("showConsent")) engine().prefs().setInt("showConsent", 1);
    engine().openFirstScene("NewMainMenu");
    frames(1);
  }
  void frames(int n) { run_.frames(n); }
  /// Runs frames until `seconds` of real time have passed.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  /// A swipe from the automation driver, handed out during the next frame.
  void swipe(platform::SwipeDirection d) {
    engine().input().swipe(d);
    frames(1);
  }

  platform::Engine& engine() { return run_.engine(); }
  swipejhaz& carousel() { return *object("VehiclePanel")->getComponent<swipejhaz>(); }
  platform::Object* object(const std::string& name) { return engine().findByNameIncludingInactive(name); }
  bool shown(const std::string& name) { return object(name)->activeSelf(); }
  float stripX() { return object("Strip")->transform().localPosition().x; }
  float fill(const std::string& bar) { return object(bar)->getComponent<platform::Image>()->fillAmount; }
  std::string text(const std::string& name) { return object(name)->getComponent<platform::Text>()->text; }
  int pref(const std::string& key, int fallback = -1) { return engine().prefs().getInt(key, fallback); }

  std::vector<std::string> log;

private:
  platform::tests::TestEngine run_;
};

}  // namespace frontend::tests
