// A small scene component for the driver's tests: fields of the common kinds, operations of every
// argument kind, a scaled and a real timed sequence, process statics, and hooks that write what
// they see (keys, swipes, held controls, triggers, contacts, quitting) to the log.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ads/AdSimulation.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeBuilder.h"

namespace app::tests {

// Gives driver scripts and scene files a component whose effects can be observed. reflect
// publishes the fields, operations and sequences by name. Operations change this object's fields,
// the shared Statics or an engine service, while the hooks and sequences report through the
// engine's log. Statics is reached through the engine, so gadgets under one engine share it.
// throttle_ carries the last held value from one onFrame to the next.
class Gadget : public platform::Component {
public:
  struct Statics {
    std::string note = "none";
    int calls = 0;
  };

  int count = 0;
  float speed = 1.5f;
  std::string label;
  platform::Ref<platform::Object> buddy;
  std::vector<int> list{10, 20, 30};
  platform::Vec3 spot{1, 2, 3};
  bool flag = false;
  bool chatty = false;  // logs in onCreate, so the first load has a line to print
  int hits = 0;         // run-time state

  // Raises the object's own count and the shared calls together: one Bump on each of two gadgets
  // adds 1 to either count but 2 to calls.
  void Bump() {
    ++count;
    ++engine().statics<Statics>().calls;
  }
  void Add(int n) { count += n; }
  // Multiplies in place, so calls compound: from 1.5, Scale(2) gives 3 and a second one gives 6.
  void Scale(float f) { speed *= f; }
  void Say(std::string text) { engine().log().write(text); }
  void Link(platform::Object* o) { buddy = o; }
  void Toggle(bool on) { flag = on; }
  void Note(std::string text) { engine().statics<Statics>().note = std::move(text); }
  void SetTimeScale(float s) { engine().time().setTimeScale(s); }
  void Quit() { engine().requestQuit(); }
  void Open(std::string address) { engine().signals().urlOpened.notify(address); }
  void Report() {
    engine().analytics().customEvent("level_start");
    engine().analytics().sdkEvent("level_end", "level", "3");
  }
  void Ad() {
    // The two notifications differ in their last element, a parameter map here and nullopt below,
    // so a listener meets both forms.
    engine().service<platform::AdSimulation>().calls.notify({"banner.load", "Admob", "unit-1", std::map<std::string, std::string>{{"npa", "1"}}});
    engine().service<platform::AdSimulation>().calls.notify({"banner.show", "Kestrel", "Menu", std::nullopt});
  }
  void Roll() { engine().log().write(fmt::format("roll {}", engine().random().range(0, 1000000))); }

  // Suspends at the wait and writes its line only once resumed. RealTick differs only in the wait
  // it uses, which lets a script that calls SetTimeScale tell the two apart.
  platform::Sequence Tick() {
    co_await platform::waitScaled(1.0);
    engine().log().write("scaled tick");
  }
  platform::Sequence RealTick() {
    co_await platform::waitReal(1.0);
    engine().log().write("real tick");
  }

  void onCreate() override {
    if (chatty) engine().log().write(fmt::format("{} created", object().name()));
  }
  void onFrame() override {
    auto& in = engine().input();
    // Keys are logged in the order of this list, whatever order they went down in, and before the
    // frame's swipes and throttle.
    for (const char* k : {"escape", "k", "enter"})
      if (in.keyDown(k)) engine().log().write(fmt::format("{} key {}", object().name(), k));
    for (platform::SwipeDirection d : in.swipes())
      engine().log().write(fmt::format("{} swipe {}", object().name(), platform::swipeDirectionName(d)));
    const float t = in.held(platform::Input::throttle);
    // Logs changes only: held values 0, 1, 1, 0 over four frames give two lines, for 1 and for the
    // return to 0. Since throttle_ starts at 0, an untouched control logs nothing.
    if (t != throttle_) engine().log().write(fmt::format("{} throttle {}", object().name(), t));
    throttle_ = t;
  }
  void onTriggerEnter(platform::Object& other) override { trigger("enter", other); }
  void onTriggerStay(platform::Object& other) override { trigger("stay", other); }
  void onTriggerExit(platform::Object& other) override { trigger("exit", other); }
  void onContact(const platform::Collision& c) override {
    const platform::Vec3 v = c.relativeVelocity;
    // A contact may come without an other object, so the pointer is tested before its name is
    // read.
    engine().log().write(fmt::format("{} contact {} [{}, {}, {}]", object().name(), c.other ? c.other->name() : "none", v.x,
                                     v.y, v.z));
  }
  void onQuit() override {
    engine().log().write(fmt::format("{} quit hook", object().name()));
    // Leaves a trace in the prefs as well as in the log.
    engine().prefs().setInt("quitHook", 1);
  }

  // Scenes refer to these strings, as the menu's buttons do with the op "Bump", so renaming one
  // means changing the scenes and scripts that use it. The last two entries point into Statics,
  // not Gadget.
  static void reflect(platform::TypeBuilder<Gadget>& t) {
    t.field("count", &Gadget::count)
        .field("speed", &Gadget::speed)
        .field("label", &Gadget::label)
        .field("buddy", &Gadget::buddy)
        .field("list", &Gadget::list)
        .field("spot", &Gadget::spot)
        .field("flag", &Gadget::flag)
        .field("chatty", &Gadget::chatty)
        .readOnly("hits", &Gadget::hits)
        .op("Bump", &Gadget::Bump)
        .op("Add", &Gadget::Add)
        .op("Scale", &Gadget::Scale)
        .op("Say", &Gadget::Say)
        .op("Link", &Gadget::Link)
        .op("Toggle", &Gadget::Toggle)
        .op("Note", &Gadget::Note)
        .op("SetTimeScale", &Gadget::SetTimeScale)
        .op("Quit", &Gadget::Quit)
        .op("Open", &Gadget::Open)
        .op("Report", &Gadget::Report)
        .op("Ad", &Gadget::Ad)
        .op("Roll", &Gadget::Roll)
        .sequence("Tick", &Gadget::Tick)
        .sequence("RealTick", &Gadget::RealTick)
        .staticField("note", &Statics::note)
        .staticField("calls", &Statics::calls);
  }

private:
  // Shared by the three trigger hooks, so their lines differ only in the phase word.
  void trigger(const char* phase, platform::Object& other) {
    engine().log().write(fmt::format("{} trigger {} {}", object().name(), phase, other.name()));
  }
  float throttle_ = 0.0f;
};

}  // namespace app::tests
