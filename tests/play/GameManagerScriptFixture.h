// A small level scene for the level controller's tests: the controller (with its animator), two
// vehicles with rigid bodies and crash glue, the two virtual cameras, the clock's text, tick sound
// and explosion, the reset button, a driving camera, a show camera, and the real in-level screens
// with their HUD, extra-time offer, flip banner and end panels.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"
#include "play/registerPlay.h"
#include "vehicles/CarRotate.h"
#include "vehicles/registerVehicles.h"

namespace play::tests {

using Json = nlohmann::json;

/// Object ids of the fixture scene.
enum Id {
  Manager = 1,
  Car0 = 2,
  Car1 = 3,
  FollowCam = 4,
  CompleteCam = 5,
  TimerLabel = 6,
  TickSound = 7,
  Explosion = 8,
  ResetButton = 9,
  Screens = 10,
  Hud = 11,
  ExtraTime = 12,
  StuntBanner = 13,
  CompletePanel = 14,
  FailedPanel = 15,
  DriveCam = 16,
  ShowCamera = 17,
  FlipCounter = 18,
};

/// The platform, play and vehicle types, built once for every engine of the test program.
inline const platform::TypeRegistry& levelTypes() {
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    play::registerPlay(*t);
    vehicles::registerVehicles(*t);
    return t;
  }();
  return *types;
}

class LevelFixture : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }

  static Json object(int id, std::string name, Json components = Json::array(), bool active = true) {
    return Json{{"id", id}, {"name", std::move(name)}, {"active", active}, {"components", std::move(components)}};
  }

  /// The scene; tests change the controller's fields through `manager()` before `open`.
  Json scene() {
    Json objects = Json::array();
    objects.push_back(object(Manager, "GameManager",
                             {{{"type", "GameManagerScript"},
                               {"Vehicles", {Car0, Car1}},
                               {"CarVirtualCamera", FollowCam},
                               {"CompleteVirtualCamera", CompleteCam},
                               {"timerText", TimerLabel},
                               {"timerTickSound", TickSound},
                               {"explosion", Explosion},
                               {"ResetB", ResetButton},
                               {"drivingCamera", DriveCam},
                               {"ShowCam", ShowCamera},
                               {"Level_clockTime", 120},
                               {"allowTimer", false}},
                              {{"type", "Animator"}}}));
    for (int id : {Car0, Car1}) {
      Json car = object(id, id == Car0 ? "Car0" : "Car1",
                        {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "CarRotate"}}});
      car["position"] = {0, 0, id == Car0 ? 10 : 20};
      car["tag"] = "Player";
      objects.push_back(car);
    }
    objects.push_back(object(FollowCam, "FollowCam", {{{"type", "VirtualCamera"}}}));
    objects.push_back(object(CompleteCam, "CompleteCam", {{{"type", "VirtualCamera"}}}));
    objects.push_back(object(TimerLabel, "TimerLabel", {{{"type", "Text"}}}));
    objects.push_back(object(TickSound, "TickSound", {{{"type", "AudioSource"}, {"loop", true}}}, false));
    objects.push_back(object(Explosion, "Explosion", Json::array(), false));
    objects.push_back(object(ResetButton, "ResetButton",
                             {{{"type", "Button"},
                               {"onClick", {{{"target", Manager}, {"type", "GameManagerScript"}, {"op", "RCar"}}}}}}));
    objects.push_back(object(Screens, "Screens",
                             {{{"type", "UIController"},
                               {"InGameUI", Hud},
                               {"extraTime", ExtraTime},
                               {"stunt", StuntBanner},
                               {"LevelCompleteP", CompletePanel},
                               {"LevelFailedP", FailedPanel},
                               {"TotalStuntsTex", FlipCounter}}}));
    objects.push_back(object(Hud, "HUD"));
    objects.push_back(object(ExtraTime, "ExtraTime", Json::array(), false));
    objects.push_back(object(StuntBanner, "StuntBanner", Json::array(), false));
    objects.push_back(object(CompletePanel, "CompletePanel", Json::array(), false));
    objects.push_back(object(FailedPanel, "FailedPanel", Json::array(), false));
    objects.push_back(object(DriveCam, "DriveCam", {{{"type", "DrivingCamera"}}}));
    objects.push_back(object(ShowCamera, "ShowCamera", Json::array(), false));
    objects.push_back(object(FlipCounter, "FlipCounter", {{{"type", "Text"}}}));
    return Json{{"objects", objects}};
  }

  /// The controller's component entry in `doc`, to change its fields.
  static Json& manager(Json& doc) { return doc["objects"][0]["components"][0]; }

  /// Loads `doc` as scene "1" and runs its first frame.
  void open(const Json& doc) {
    engine().scenes().addScene("1", doc);
    const bool opened = engine().openFirstScene("1");
    ASSERT_TRUE(opened) << (run_.log().empty() ? std::string("(no log line)") : run_.log().back());
    frame();
  }
  void open() { open(scene()); }

  /// One frame of 1/50 s: exactly one physics step.
  void frame() { run_.frames(1); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Frames for `s` seconds of game time.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 50))); }

  GameManagerScript& gm() { return *engine().findByType<GameManagerScript>(); }
  platform::Object& named(std::string_view name) { return *engine().findByNameIncludingInactive(name); }
  bool active(std::string_view name) { return named(name).activeInHierarchy(); }
  GameManagerScript::Statics& statics() { return GameManagerScript::statics(engine()); }
  int logged(std::string_view line) const {
    int n = 0;
    for (const auto& l : run_.log()) n += l == line;
    return n;
  }

  platform::tests::TestEngine run_{{.types = &levelTypes(), .tempContent = false, .fps = 50}};
};

}  // namespace play::tests
