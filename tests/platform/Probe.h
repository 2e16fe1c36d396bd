// A recording test double for the engine core: a component that appends "objectName:hook" to one
// list kept per engine, with one field of each kind the scene files know and a few operations and
// named sequences, so tests can see which hooks ran, in what order, and what a load set.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeBuilder.h"

namespace platform::tests {

class Probe;

/// The shared hook log of one engine (an engine static, so each test's engine starts empty), and
/// actions for probes that a scene load makes: `actions["Name:hook"]` runs in that hook.
struct HookLog {
  std::vector<std::string> lines;
  std::map<std::string, std::function<void(Probe&)>> actions;
};

/// Records every hook and operation call; `on[hook]` (and the log's action for "Name:hook") runs
/// right after the hook is recorded.
class Probe : public Component {
public:
  // Editor fields, one of each kind.
  int counter = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string label;
  Vec3 offset{0, 0, 0};
  Ref<Object> target;
  Ref<Probe> peer;
  Event onFire;
  // Run-time state.
  int runs = 0;

  /// Actions to run inside a hook, keyed by hook name ("frame", "start", ...).
  std::map<std::string, std::function<void(Probe&)>> on;

  void record(const std::string& what) {
    HookLog& log = engine().statics<HookLog>();
    const std::string line = object().name() + ":" + what;
    log.lines.push_back(line);
    if (auto it = on.find(what); it != on.end()) it->second(*this);
    if (auto it = log.actions.find(line); it != log.actions.end()) it->second(*this);
  }

  void onCreate() override { record("create"); }
  void onEnable() override { record("enable"); }
  void onDisable() override { record("disable"); }
  void onStart() override { record("start"); }
  void onFrame() override { record("frame"); }
  void onPhysicsStep() override { record("physics"); }
  void onLateFrame() override { record("late"); }
  void onGui() override { record("gui"); }
  void onTriggerEnter(Object& other) override { record("triggerEnter " + other.name()); }
  void onTriggerStay(Object& other) override { record("triggerStay " + other.name()); }
  void onTriggerExit(Object& other) override { record("triggerExit " + other.name()); }
  void onContact(const Collision& c) override { record("contact " + (c.other ? c.other->name() : "?")); }
  void onDestroy() override { record("destroy"); }

  void Fire() { record("Fire"); }
  void Add(int n) {
    counter += n;
    record("Add " + std::to_string(n));
  }
  void Scale(float f) {
    speed = f;
    record("Scale");
  }
  void Aim(Object* at) { record("Aim " + (at ? at->name() : std::string("none"))); }

  /// Records its start, waits `seconds` of scaled time, records its end.
  Sequence Wait(float seconds) {
    record("Wait begin");
    co_await waitScaled(seconds);
    record("Wait end");
  }
  /// Counts frames in `runs` for ever.
  Sequence Loop() {
    for (;;) {
      ++runs;
      co_await nextFrame();
    }
  }

  static void reflect(TypeBuilder<Probe>& t) {
    t.field("counter", &Probe::counter)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("onFire", &Probe::onFire)
        .readOnly("runs", &Probe::runs)
        .op("Fire", &Probe::Fire)
        .op("Add", &Probe::Add)
        .op("Scale", &Probe::Scale)
        .op("Aim", &Probe::Aim)
        .sequence("Wait", &Probe::Wait)
        .sequence("Loop", &Probe::Loop);
  }
};

/// A second registered type, for lookups by type and unknown-override cases.
class Marker : public Component {
public:
  int value = 0;
  static void reflect(TypeBuilder<Marker>& t) { t.field("value", &Marker::value); }
};

}  // namespace platform::tests
