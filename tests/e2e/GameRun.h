// Runs the real torvane binary headless on an automation script, for the end-to-end tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

/// Runs the game on `script` over the data folder `dataDir` (the script is written beside it) and
/// returns its output lines, parsed.
inline std::vector<nlohmann::json> play(const std::filesystem::path& dataDir, const std::string& script) {
  const std::filesystem::path file = dataDir.parent_path() / (dataDir.filename().string() + ".script");
  std::ofstream(file) << script;
  const std::string command = std::string("'") + TORVANE_BINARY + "' --headless --data-dir '" + dataDir.string() +
                              "' --content '" + TORVANE_TEST_DIR + "/../content' --script '" + file.string() +
                              "' 2>/dev/null";
  std::vector<nlohmann::json> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
    line.clear();
  }
  ::pclose(out);
  return lines;
}

/// Opens `scene` straight from the menu (consent answered), closes the briefing and waits out the
/// control tutorial of the first level start, so the level runs when the script goes on.
inline std::string startLevel(const std::string& scene) {
  return "call @ConsentScript ConsentScript.No\nload " + scene + "\nwaitscene " + scene +
         "\nframes 2\npress Canvas/briefPanel/OK\nwait 10\n";
}

/// The replies by script line number.
inline std::map<int, nlohmann::json> replies(const std::vector<nlohmann::json>& lines) {
  std::map<int, nlohmann::json> out;
  for (const auto& l : lines)
    if (l.is_object() && l.contains("reply")) out[l["line"].get<int>()] = l;
  return out;
}

}  // namespace e2e
