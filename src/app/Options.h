// The command line of torvane.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// What the player or a tool asked for on the command line.
struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::string> scene;   // start here instead of build index 0
  std::optional<std::filesystem::path> dataDir;
  std::filesystem::path contentDir;
  int fps = 60;
  std::optional<std::uint64_t> seed;
};

/// Parses the command line. Returns the options, or sets `exitCode` (0 after --help, 2 on an
/// error, with the message printed) and returns nothing.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
