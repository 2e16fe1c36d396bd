// A bare engine for the core's contract tests: the probe types only, a virtual clock at a fixed
// frame rate, a temporary data and content folder, and every log line kept for the test to read
// (the engine itself is a TestEngine; this adds the probes' helpers).
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Probe.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"

namespace platform::tests {

/// The registry of the core tests: Probe and Marker. Built once, shared by every engine.
inline const TypeRegistry& coreTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry();
    t->add<Probe>("Probe");
    t->add<Marker>("Marker");
    return t;
  }();
  return *types;
}

/// One engine over a temporary folder with the probe types, stepped `fps` frames per virtual second.
class EngineHarness : public TestEngine {
public:
  /// `build` lists file scenes, if any; its content folder defaults to an empty one in the temp dir.
  explicit EngineHarness(int fps = 60, BuildSettings build = {})
      : TestEngine({.types = &coreTypes(), .build = std::move(build), .fps = fps}) {}

  /// An object with a Probe (under `parent` when given).
  Probe& probe(std::string name, Object* parent = nullptr) {
    return engine().createObject(std::move(name), parent).addComponent<Probe>();
  }

  /// Runs `action` whenever the probe of object `name` records `hook` (probes made by loads too).
  void onHook(const std::string& name, const std::string& hook, std::function<void(Probe&)> action) {
    engine().statics<HookLog>().actions[name + ":" + hook] = std::move(action);
  }

  /// Every "object:hook" line recorded so far.
  std::vector<std::string>& hooks() { return engine().statics<HookLog>().lines; }
  /// The recorded lines whose hook is `hook` (the part after the colon, exactly).
  std::vector<std::string> hooksNamed(std::string_view hook) {
    std::vector<std::string> out;
    for (const auto& line : hooks())
      if (line.substr(line.find(':') + 1) == hook) out.push_back(line);
    return out;
  }
  int count(std::string_view line) { return static_cast<int>(std::count(hooks().begin(), hooks().end(), line)); }

  /// True when some log line holds every fragment.
  bool logged(std::initializer_list<std::string_view> fragments) const {
    return std::any_of(log().begin(), log().end(), [&](const std::string& line) {
      return std::all_of(fragments.begin(), fragments.end(),
                         [&](std::string_view f) { return line.find(f) != std::string::npos; });
    });
  }

  /// Adds `document` as catalogue scene `name` and opens it.
  bool open(const std::string& name, nlohmann::json document) {
    engine().scenes().addScene(name, std::move(document));
    return engine().openFirstScene(name);
  }

  /// Names of every live object, in creation order.
  std::vector<std::string> objectNames() const {
    std::vector<std::string> out;
    for (Object* o : engine().allObjects()) out.push_back(o->name());
    return out;
  }
};

}  // namespace platform::tests
