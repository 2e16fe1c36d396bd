// A small air-mission level for the plane and helicopter tests: the level controller on an object
// named "GameManagerHost" (with its animator), the in-level screens with their end panels and the
// mid-flight briefing, the main camera with its director and follow camera, and builders for the
// plane with its HUD bar, markers and runway zones, and for a helicopter carrying a car between two
// landing zones. Frames are 1/50 s: one physics step each.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "play/GameManagerScript.h"

namespace vehicles::tests {

using Json = nlohmann::json;

class AirWorld : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }

  static Json object(std::string id, Json components = Json::array(), bool active = true) {
    return Json{{"id", id}, {"name", id}, {"active", active}, {"components", std::move(components)}};
  }
  static Json at(Json o, float y, float z) {
    o["position"] = {0, y, z};
    return o;
  }
  static Json trigger(std::string id, std::string tag, float y, float z, Json size, Json more = Json::array()) {
    Json components = {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", std::move(size)}}};
    for (auto& c : more) components.push_back(c);
    Json o = at(object(std::move(id), components), y, z);
    o["tag"] = std::move(tag);
    return o;
  }

  /// The level around the mission: controller, screens, cameras; `vehicle` is the controller's one
  /// vehicle (the caller adds it). `host` names the controller's object (the plane looks for
  /// "GameManagerHost").
  static Json level(std::string vehicle, std::string host = "GameManagerHost") {
    Json objects = Json::array();
    Json manager = object("Manager", {{{"type", "GameManagerScript"},
                                       {"Vehicles", {std::move(vehicle)}},
                                       {"CarVirtualCamera", "FollowCam"},
                                       {"allowTimer", false}},
                                      {{"type", "Animator"}}});
    manager["name"] = host;
    objects.push_back(manager);
    objects.push_back(object("Screens", {{{"type", "UIController"},
                                          {"InGameUI", "HUD"},
                                          {"LevelCompleteP", "CompletePanel"},
                                          {"LevelFailedP", "FailedPanel"},
                                          {"MideBriefPanel", "MidBrief"}}}));
    objects.push_back(object("HUD"));
    for (const char* panel : {"CompletePanel", "FailedPanel", "MidBrief"}) objects.push_back(object(panel, Json::array(), false));
    objects.push_back(object("FollowCam", {{{"type", "VirtualCamera"}}}));
    objects.push_back(object("Main Camera", {{{"type", "Camera"}}, {{"type", "CameraDirector"}}}));
    return Json{{"objects", objects}};
  }

  /// The controller's car at height `y` and `z`; under `parent` when one is given.
  static Json car(float y, float z, Json parent = nullptr) {
    Json o = at(object("Car", {{{"type", "Rigidbody"}, {"mass", 1000}},
                               {{"type", "BoxCollider"}, {"size", {1.8, 0.6, 4}}}}),
                y, z);
    o["tag"] = "Player";
    if (!parent.is_null()) o["parent"] = parent;
    return o;
  }

  /// The plane at height `y` and `z`, flying along +z at `speed` (the speed it has measured too),
  /// without gravity or drag so the speed stays; with its effect, bar, markers and wrong-runway panel.
  static void addPlane(Json& doc, float y, float z, float speed) {
    Json& objects = doc["objects"];
    Json plane = at(object("Plane", {{{"type", "Rigidbody"}, {"mass", 1000}, {"useGravity", false}, {"angularDrag", 0},
                                      {"velocity", {0, 0, speed}}},
                                     {{"type", "BoxCollider"}, {"size", {1.5, 1, 6}}},
                                     {{"type", "AudioSource"}, {"clip", "engine"}, {"loop", true}},
                                     {{"type", "PlaneCollisions"},
                                      {"planeVelocity", speed},
                                      {"explosionParticle", "Explosion"},
                                      {"explosionSound", "explosion"},
                                      {"parkingSplash", "HoldBar"},
                                      {"MidBriefPanel", "MidBrief"},
                                      {"FalseRadarpoint", "FalseMarker"},
                                      {"RunwayRadarObject", "RunwayMarker"},
                                      {"LFailWrong", "WrongRunway"},
                                      {"MCamera", "Main Camera"}}}),
                    y, z);
    plane["tag"] = "Player";
    objects.push_back(plane);
    Json effect = object("Explosion", Json::array(), false);
    effect["parent"] = "Plane";
    objects.push_back(effect);
    objects.push_back(object("HoldBar", {{{"type", "Image"}, {"fillAmount", 0}}}));
    objects.push_back(object("FalseMarker"));
    objects.push_back(object("RunwayMarker", Json::array(), false));
    objects.push_back(object("WrongRunway", Json::array(), false));
  }

  /// Loads `doc` as scene "9" and runs its first frame (the director picks its camera).
  void open(const Json& doc) {
    engine().scenes().addScene("9", doc);
    const bool opened = engine().openFirstScene("9");
    ASSERT_TRUE(opened) << (run_.log().empty() ? std::string("(no log line)") : run_.log().back());
    frame();
  }

  void frame() { run_.frames(1); }
  void frames(int n) { run_.frames(n); }
  /// Frames for `s` seconds of game time at time scale 1.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 50))); }

  platform::Object& named(std::string_view name) { return *engine().findByNameIncludingInactive(name); }
  bool active(std::string_view name) { return named(name).activeInHierarchy(); }
  platform::Rigidbody& body(std::string_view name) { return *named(name).getComponent<platform::Rigidbody>(); }
  play::GameManagerScript& gm() { return *engine().findByType<play::GameManagerScript>(); }
  int logged(std::string_view line) const {
    int n = 0;
    for (const auto& l : run_.log()) n += l == line;
    return n;
  }
  /// Log lines containing `part`.
  int loggedWith(std::string_view part) const {
    int n = 0;
    for (const auto& l : run_.log()) n += l.find(part) != std::string::npos;
    return n;
  }
  const std::vector<std::string>& log() { return run_.log(); }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .tempContent = false, .fps = 50}};
};

}  // namespace vehicles::tests
