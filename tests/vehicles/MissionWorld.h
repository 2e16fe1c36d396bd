// A small transport-and-parking level for the mission collision tests: the level controller with
// the real in-level screens, four mission vehicles of every kind (two bikes with riders, a truck and
// a car, without gravity so their speeds stay as set), the cameras and control panels a hand-over
// switches, the HUD's progress, hit points and panels, the guide arrow, the radar followers, the
// zones and markers of the way, and three people to run over.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"
#include "vehicles/VehicleCollision.h"

namespace vehicles::tests {

using Json = nlohmann::json;

class MissionWorld : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }

  static Json object(std::string name, Json components = Json::array(), bool active = true) {
    return Json{{"id", name}, {"name", std::move(name)}, {"active", active}, {"components", std::move(components)}};
  }
  static Json child(std::string name, std::string parent, Json components = Json::array(), bool active = true) {
    Json o = object(std::move(name), std::move(components), active);
    o["parent"] = std::move(parent);
    return o;
  }

  /// A mission vehicle of `kind` at z = `z`; a bike carries a motorbike controller and a rider.
  static std::vector<Json> vehicle(const std::string& name, VehicleCollision::VehicleType kind, float z) {
    Json mission = {{"type", "VehicleCollision"},
                    {"gameManager", "GameManager"},
                    {"mycar", static_cast<int>(kind)},
                    {"target2", "GoalMarker"},
                    {"OnTrg", {{{"target", "TargetDone"}, {"type", "Object"}, {"op", "SetActive"}, {"arg", true}}}},
                    {"arrow", "Arrow"},
                    {"parkingSplash", "Splash"},
                    {"totalledSplash", "Totalled"},
                    {"HPText", "HPText"},
                    {"fuelbar", "HPBar"},
                    {"Endtrigger", "Barrier"},
                    {"FollowP1", "Point1"},
                    {"FollowP2", "Point2"},
                    {"FollowP3", "Point3"},
                    {"target", "TargetMarker"},
                    {"killedpanel", "Killed"}};
    Json components = {{{"type", "Rigidbody"}, {"useGravity", false}, {"mass", 400}}};
    const bool bike = kind == VehicleCollision::VehicleType::Bike;
    if (bike) components.push_back({{"type", "MotorbikeController"}, {"rider", name + "Rider"}});
    components.push_back(mission);
    Json v = object(name, components);
    v["tag"] = "Player";
    v["position"] = {0, 0, z};
    std::vector<Json> out{v};
    if (bike) out.push_back(child(name + "Rider", name, {{{"type", "Animator"}}}));
    return out;
  }

  /// A person tagged `tag`; `full` gives it an animator and a walking agent besides its capsule.
  static Json person(const std::string& name, const std::string& tag, bool full) {
    Json components = {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}}};
    if (full) {
      components.push_back({{"type", "Animator"}});
      components.push_back({{"type", "NavAgent"}, {"speed", 1.2}});  // no path: it stands
    }
    Json p = object(name, components);
    p["tag"] = tag;
    p["position"] = {30, 0, 0};  // out of the way of every vehicle
    return p;
  }

  static Json zone(const std::string& name, const std::string& tag, bool active = true) {
    Json z = object(name, Json::array(), active);
    z["tag"] = tag;
    return z;
  }

  /// The level with its vehicles in `order` for the mission; `pickups` is the last vehicle's index.
  Json scene(const std::vector<std::string>& order, int pickups) {
    Json objects = Json::array();
    objects.push_back(object("GameManager", {{{"type", "GameManagerScript"},
                                              {"Vehicles", order},
                                              {"missionVehicles", true},
                                              {"Pickups", pickups},
                                              {"CarVirtualCamera", "FollowCam"},
                                              {"motoCamera", "MotoCam"},
                                              {"carcamera", "CarCam"},
                                              {"TruckCamera", "TruckCam"},
                                              {"BikeControls", "BikeControls"},
                                              {"CarControls", "CarControls"},
                                              {"radarCam", "RadarCam"},
                                              {"Level_clockTime", 120},
                                              {"allowTimer", true}},
                                             {{"type", "Animator"}}}));
    using Kind = VehicleCollision::VehicleType;
    // Vehicles that are not in this mission are put away, so the one driven is the one tagged "Player".
    const auto add = [&](const std::string& name, Kind kind, float z) {
      const bool used = std::find(order.begin(), order.end(), name) != order.end();
      for (Json o : vehicle(name, kind, z)) {
        if (!used && o["id"] == name) o["active"] = false;
        objects.push_back(o);
      }
    };
    add("BikeA", Kind::Bike, 0);
    add("BikeB", Kind::Bike, 5);
    add("Truck", Kind::HeavyTruck, 10);
    add("Car", Kind::Car, 15);
    objects.push_back(object("FollowCam", {{{"type", "VirtualCamera"}}}));
    objects.push_back(object("MotoCam", {{{"type", "MotorbikeCamera"}}}));
    objects.push_back(object("CarCam", {{{"type", "FollowCamera"}}}));
    objects.push_back(object("TruckCam"));
    objects.push_back(object("BikeControls"));
    objects.push_back(object("CarControls"));
    objects.push_back(object("RadarCam", {{{"type", "followplane"}}}));
    objects.push_back(object("HudRadar", {{{"type", "FollowPose"}, {"copyRotation", false}}}));
    objects.push_back(object("Arrow", {{{"type", "LookAt"}, {"target", {"Point1", "Point2", "Point3", "TargetMarker"}}},
                                       {{"type", "FollowPose"}, {"copyRotation", false}, {"offset", {0, 3, 0}}}}));
    objects.push_back(object("Splash", {{{"type", "Image"}, {"fillAmount", 0}}}));
    objects.push_back(object("HPText", {{{"type", "Text"}}}));
    objects.push_back(object("HPBar", {{{"type", "Image"}}}));
    objects.push_back(object("Totalled", Json::array(), false));
    objects.push_back(object("Killed", Json::array(), false));
    objects.push_back(object("TargetDone", Json::array(), false));
    objects.push_back(zone("TargetZone", "Target"));
    objects.push_back(zone("GoalMarker", "Untagged", false));
    objects.push_back(zone("GoalZone", "CompleteTag"));
    objects.push_back(zone("Water", "Water"));
    objects.push_back(zone("Point1", "point1"));
    objects.push_back(zone("Point2", "point2", false));
    objects.push_back(zone("Point3", "point3", false));
    objects.push_back(zone("TargetMarker", "Untagged", false));
    objects.push_back(zone("EndZone", "endtrigger"));
    objects.push_back(object("Barrier"));
    objects.push_back(person("Soldier", "soldier", true));
    objects.push_back(person("Customer", "Customer", true));
    objects.push_back(person("Bystander", "Customer", false));
    objects.push_back(object("Screens", {{{"type", "UIController"},
                                          {"InGameUI", "HUD"},
                                          {"LevelCompleteP", "CompletePanel"},
                                          {"LevelFailedP", "FailedPanel"}}}));
    objects.push_back(object("HUD"));
    objects.push_back(object("CompletePanel", Json::array(), false));
    objects.push_back(object("FailedPanel", Json::array(), false));
    return Json{{"objects", objects}};
  }

  /// Loads the level as scene "5" and runs its first frame.
  void open(const std::vector<std::string>& order = {"BikeA", "Truck"}, int pickups = 1) {
    engine().scenes().addScene("5", scene(order, pickups));
    const bool opened = engine().openFirstScene("5");
    ASSERT_TRUE(opened) << (run_.log().empty() ? std::string("(no log line)") : run_.log().back());
    frame();
  }

  /// One frame of 1/50 s: exactly one physics step.
  void frame() { run_.frames(1); }
  void frames(int n) { run_.frames(n); }
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 50))); }

  platform::Object& named(std::string_view name) { return *engine().findByNameIncludingInactive(name); }
  bool active(std::string_view name) { return named(name).activeInHierarchy(); }
  play::GameManagerScript& gm() { return *engine().findByType<play::GameManagerScript>(); }
  VehicleCollision& mission(std::string_view vehicle) { return *named(vehicle).getComponent<VehicleCollision>(); }
  float progress() { return named("Splash").getComponent<platform::Image>()->fillAmount; }
  float bar() { return named("HPBar").getComponent<platform::Image>()->fillAmount; }
  std::string hpText() { return named("HPText").getComponent<platform::Text>()->text; }
  bool logged(std::string_view line) const {
    for (const auto& l : run_.log())
      if (l == line) return true;
    return false;
  }

  /// Sets the vehicle going at `speed` along +Z and runs a step, so it goes into its next contact
  /// at that speed.
  void drive(std::string_view vehicle, float speed) {
    named(vehicle).getComponent<platform::Rigidbody>()->setVelocity(platform::Vec3(0, 0, speed));
    frame();
  }
  /// A contact of the vehicle with `other`, as the physics world reports one.
  void hit(std::string_view vehicle, std::string_view other) {
    platform::Collision c;
    c.other = &named(other);
    c.otherBody = &named(other);
    engine().deliverContact(named(vehicle), c);
  }
  void trigger(platform::TriggerPhase phase, std::string_view vehicle, std::string_view zone) {
    engine().deliverTrigger(phase, named(vehicle), named(zone));
  }
  /// `steps` physics steps inside `zone`, each followed by the zone's stay event.
  void hold(std::string_view vehicle, std::string_view zone, int steps) {
    for (int i = 0; i < steps; ++i) {
      frame();
      trigger(platform::TriggerPhase::Stay, vehicle, zone);
    }
  }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .tempContent = false, .fps = 50}};
};

}  // namespace vehicles::tests
