// One scripted run in-process for the driver's tests: an engine over a temporary data folder with
// the platform types and Gadget, two small in-memory scenes ("Menu" first, then "Level"), a virtual
// clock, and a ScriptDriver that writes its JSON lines into a string.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Gadget.h"
#include "app/ScriptDriver.h"
#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"

namespace app::tests {

using Json = nlohmann::json;

/// Platform types and Gadget, built once for every engine of the test program.
inline const platform::TypeRegistry& driverTypes() {
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    t->add<Gadget>("Gadget");
    return t;
  }();
  return *types;
}

/// The menu: buttons in every state, a label, a bar, two active Gadget objects (one with two
/// Gadgets) and an inactive one, and two objects at the same place.
inline Json menuScene() {
  return Json::parse(R"({"objects": [
    {"id": 1, "name": "Canvas"},
    {"id": 2, "name": "Resume", "parent": 1,
     "components": [{"type": "Button", "onClick": [{"target": 20, "type": "Gadget", "op": "Bump"}]}]},
    {"id": 3, "name": "Locked", "parent": 1,
     "components": [{"type": "Button", "interactable": false, "onClick": [{"target": 20, "type": "Gadget", "op": "Bump"}]}]},
    {"id": 4, "name": "Hidden", "parent": 1, "active": false},
    {"id": 5, "name": "Inner", "parent": 4,
     "components": [{"type": "Button", "onClick": [{"target": 20, "type": "Gadget", "op": "Bump"}]}]},
    {"id": 6, "name": "Off", "parent": 1,
     "components": [{"type": "Button", "enabled": false, "onClick": [{"target": 20, "type": "Gadget", "op": "Bump"}]}]},
    {"id": 7, "name": "Label", "parent": 1, "components": [{"type": "Text", "text": "Hello"}]},
    {"id": 8, "name": "Bar", "parent": 1, "components": [{"type": "Image", "fillAmount": 0.25}]},
    {"id": 20, "name": "Machine", "tag": "Player", "position": [1, 2, 3],
     "components": [{"type": "Gadget", "count": 2, "buddy": 2}]},
    {"id": 21, "name": "Spare", "position": [1, 2, 7],
     "components": [{"type": "Gadget", "count": 10}, {"type": "Gadget", "count": 20}]},
    {"id": 22, "name": "Ghost", "active": false, "components": [{"type": "Gadget", "count": 99}]},
    {"id": 23, "name": "Twin", "position": [1, 2, 7]}
  ]})");
}

inline Json levelScene() {
  return Json::parse(R"({"objects": [{"id": 1, "name": "Level", "components": [{"type": "Gadget", "chatty": true}]}]})");
}

class DriverHarness {
public:
  /// A run over `dataDir` (a fresh temporary folder when empty) at `fps` frames per second.
  /// The driver ticks the clock itself, at `fps`.
  explicit DriverHarness(int fps = 60, std::filesystem::path dataDir = {}, std::uint64_t seed = 1)
      : run_({.types = &driverTypes(), .dataDir = std::move(dataDir), .fps = fps, .keepLog = false, .seed = seed}) {
    engine().scenes().addScene("Menu", menuScene());
    engine().scenes().addScene("Level", levelScene());
    driver_ = std::make_unique<ScriptDriver>(engine(), run_.clock(), out_, fps);
  }

  platform::Engine& engine() { return run_.engine(); }
  ScriptDriver& driver() { return *driver_; }
  const platform::tests::TempDir& dir() const { return run_.dir(); }

  /// Opens `first` (the menu by default) and runs `script`; returns the exit status.
  int run(const std::string& script, const std::string& first = "Menu") {
    if (!driver_->openFirstScene(first)) return 2;
    std::istringstream in(script);
    return driver_->run(in);
  }

  /// Everything printed so far.
  std::string text() const { return out_.str(); }
  /// Every printed line, parsed.
  std::vector<Json> lines() const {
    std::vector<Json> out;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  /// The printed lines that have `key`.
  std::vector<Json> linesWith(const std::string& key) const {
    std::vector<Json> out;
    for (Json& j : lines())
      if (j.contains(key)) out.push_back(std::move(j));
    return out;
  }
  /// The reply to script line `line`, if one was printed.
  std::optional<Json> replyTo(int line) const {
    for (Json& j : lines())
      if (j.contains("reply") && j["line"] == line) return j;
    return std::nullopt;
  }
  /// The log texts, in order.
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    for (const Json& j : linesWith("log")) out.push_back(j["log"].get<std::string>());
    return out;
  }

private:
  std::ostringstream out_;
  platform::tests::TestEngine run_;
  std::unique_ptr<ScriptDriver> driver_;
};

}  // namespace app::tests
