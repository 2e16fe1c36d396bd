// A small physics playground for the physics tests: an engine with the platform types on a virtual
// clock (one physics step per frame), builders for ground, boxes, a side-on car and two-wheelers,
// and a listener component that records what triggers and contacts reach an object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/BicycleController.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/MotorbikeController.h"

namespace platform::tests {

/// Records the trigger and contact events its object receives.
struct PhysicsListener : Component {
  struct Seen {
    std::string what;  // "enter", "stay", "exit", "contact"
    std::string other;
    Collision collision;
  };
  std::vector<Seen> seen;
  void onTriggerEnter(Object& o) override { seen.push_back({"enter", o.name(), {}}); }
  void onTriggerStay(Object& o) override { seen.push_back({"stay", o.name(), {}}); }
  void onTriggerExit(Object& o) override { seen.push_back({"exit", o.name(), {}}); }
  void onContact(const Collision& c) override { seen.push_back({"contact", c.other ? c.other->name() : "", c}); }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& s : seen) n += s.what == what;
    return n;
  }
};

inline const TypeRegistry& physicsTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry();
    registerPlatform(*t);
    return t;
  }();
  return *types;
}

class PhysicsScene {
public:
  /// `build`'s content folder defaults to an empty one in the temp dir.
  explicit PhysicsScene(BuildSettings build = {})
      : run_({.types = &physicsTypes(), .build = std::move(build), .fps = 50, .keepLog = false}) {}

  Engine& engine() { return run_.engine(); }
  PhysicsWorld& world() { return engine().service<PhysicsWorld>(); }

  /// Frames of 1/50 s: one physics step each.
  void steps(int n = 1) { run_.frames(n); }

  /// A static box with its top face at height `top`, centered at (0, top - size.y / 2, z).
  Object& ground(float top = 0.0f, Vec3 size = Vec3(20, 1, 200), float z = 0.0f) {
    Object& o = engine().createObject("Ground");
    o.transform().setPosition(Vec3(0, top - size.y / 2, z));
    o.addComponent<BoxCollider>().size = size;
    return o;
  }

  /// A box of `size` at `position`; with a Rigidbody of `mass` unless `mass` is 0.
  Object& box(std::string name, Vec3 position, Vec3 size = Vec3(1), float mass = 1.0f) {
    Object& o = engine().createObject(std::move(name));
    o.transform().setPosition(position);
    if (mass > 0) o.addComponent<Rigidbody>().mass = mass;
    o.addComponent<BoxCollider>().size = size;
    return o;
  }

  /// A wheel under `vehicle` at local `at`.
  WheelCollider& wheel(Object& vehicle, std::string name, Vec3 at, float radius, float travel, float spring, float damper) {
    Object& o = engine().createObject(std::move(name), &vehicle);
    o.transform().setLocalPosition(at);
    auto& w = o.addComponent<WheelCollider>();
    w.radius = radius;
    w.suspensionDistance = travel;
    w.spring = spring;
    w.damper = damper;
    return w;
  }

  /// A side-on car (constraints 98): 1000 kg, a body box above four wheels at z = +-1.4.
  Object& car(Vec3 position) {
    Object& o = engine().createObject("Car");
    o.transform().setPosition(position);
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = 1000;
    rb.setConstraints(98);
    auto& shell = o.addComponent<BoxCollider>();
    shell.size = Vec3(1.8f, 0.6f, 4.0f);
    shell.center = Vec3(0, 0.5f, 0);
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.4f, 1.4f}) wheel(o, z > 0 ? "Front" : "Rear", Vec3(x, 0, z), 0.35f, 0.3f, 35000, 4500);
    o.addComponent<CarController>();
    return o;
  }

  /// A side-on two-wheeler (constraints 98): 200 kg, a frame box above two wheels at z = +-0.7.
  Object& twoWheeler(std::string name, Vec3 position) {
    Object& o = engine().createObject(std::move(name));
    o.transform().setPosition(position);
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = 200;
    rb.setConstraints(98);
    auto& frame = o.addComponent<BoxCollider>();
    frame.size = Vec3(0.4f, 0.5f, 1.8f);
    frame.center = Vec3(0, 0.45f, 0);
    wheel(o, "FrontWheel", Vec3(0, 0, 0.7f), 0.33f, 0.2f, 20000, 2000);
    wheel(o, "RearWheel", Vec3(0, 0, -0.7f), 0.33f, 0.2f, 20000, 2000);
    return o;
  }

  std::vector<WheelCollider*> wheelsOf(Object& vehicle) {
    std::vector<WheelCollider*> out;
    for (Object* c : vehicle.children())
      if (auto* w = c->getComponent<WheelCollider>()) out.push_back(w);
    return out;
  }
  int groundedWheels(Object& vehicle) {
    int n = 0;
    for (WheelCollider* w : wheelsOf(vehicle)) n += w->isGrounded();
    return n;
  }

  const TempDir& dir() const { return run_.dir(); }

private:
  TestEngine run_;
};

}  // namespace platform::tests
