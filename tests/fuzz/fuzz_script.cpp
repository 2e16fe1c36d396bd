// Fuzz target: an automation script, split into lines and words by the parser and run by the
// driver against a fresh engine over two small scenes. Lines that would run many frames or write a
// screenshot are left out, so that one input stays a matter of milliseconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzEngine.h"
#include "app/ScriptDriver.h"
#include "app/ScriptParser.h"

namespace {

constexpr double maxSeconds = 0.2;

// Whether the harness lets `line` run: time is bounded, files are written only by the store.
bool runnable(std::string_view line) {
  const app::ScriptLine parsed = app::ScriptParser::parse(line);
  if (parsed.words.empty()) return true;
  const std::string& command = parsed.words[0];
  if (command == "screenshot") return false;
  if (command == "frames" || command == "wait" || command == "waitscene") {
    if (parsed.words.size() < 2) return true;
    const std::string& amount = parsed.words.back();
    char* end = nullptr;
    const double value = std::strtod(amount.c_str(), &end);
    if (end == amount.c_str() || *end != '\0') return command != "waitscene";  // an error line, or the 30 s default
    return command == "frames" ? value <= maxSeconds * 60 : value <= maxSeconds;
  }
  return true;
}

nlohmann::json scene(const char* button) {
  using nlohmann::json;
  return {{"objects",
           {{{"id", 1}, {"name", "Canvas"}, {"components", json::array()}},
            {{"id", 2}, {"name", button}, {"parent", 1}, {"components", {{{"type", "Button"}}, {{"type", "Text"}, {"text", "Go"}}}}},
            {{"id", 3}, {"name", "Bar"}, {"parent", 1}, {"components", {{{"type", "Image"}, {"fillAmount", 0.5}}}}},
            {{"id", 4}, {"name", "Body"}, {"components", {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}}}}}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string kept;
  for (std::string line; std::getline(input, line);) {
    if (line.size() > app::ScriptDriver::maxLineBytes || runnable(line)) kept += line;
    kept += '\n';
  }
  platform::BuildSettings build;
  build.scenes.push_back({"Menu", {}, scene("Play")});
  build.scenes.push_back({"1", {}, scene("Next")});
  platform::VirtualClock* clock = nullptr;
  auto engine = fuzz::makeEngine(std::move(build), &clock);
  std::ostringstream out;
  app::ScriptDriver driver(*engine, *clock, out);
  if (!driver.openFirstScene("Menu")) std::abort();
  std::istringstream script(kept);
  driver.run(script);
  return 0;
}
