// The command line of torvane.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// What the player or a tool asked for on the command line.
struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<std::string> scene;   // start here instead of build index 0
  std::optional<std::filesystem::path> dataDir;
  /// The --content folder; when not given, the content is found beside the program.
  std::optional<std::filesystem::path> contentDir;
  int fps = 60;
  std::optional<std::uint64_t> seed;
  /// Window: fullscreen (--fullscreen) or a window (the default, --windowed) of width x height.
  bool fullscreen = false;
  int width = 960;
  int height = 640;
  /// --watch: the open scene opens again when its file or one of its prefabs changes on disk.
  bool watch = false;
  /// In a window: quit after this many frames, printing each frame's times (timing and smoke runs).
  std::optional<int> frames;
};

/// Reads a window size "WIDTHxHEIGHT" (each a whole number from 64 to 16384); false, leaving the
/// outputs alone, for anything else.
bool parseWindowSize(std::string_view text, int& width, int& height);

/// "torvane" and the version of this build, as --version prints it.
const char* versionText();

/// Parses the command line. Returns the options, or sets `exitCode` (0 after --help or --version,
/// 2 on an error, with the message printed) and returns nothing.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
