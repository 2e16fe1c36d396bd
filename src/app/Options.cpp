/*
 * Turns the argument list into an `Options` value with CLI11, which writes straight into the
 * fields, so an option not given keeps its default. The window size is the exception: it arrives
 * as text, is checked while parsing and is converted only after the whole line is accepted.
 */
#include "app/Options.h"

#include <charconv>

#include <CLI/CLI.hpp>

namespace app {

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because its
// second part is "720x2".
bool parseWindowSize(std::string_view text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  // from_chars refuses signs, spaces and numbers too large for an int instead of wrapping them.
  auto whole = [](std::string_view part, int& out) {
    if (part.empty() || part.front() == '-' || part.front() == '+') return false;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // The number must use up its whole part, so "640px" is refused although its digits parse.
    return ec == std::errc() && end == part.data() + part.size() && out >= 64 && out <= 16384;
  };
  // Both sides go into locals first, so a bad height cannot leave a new width behind.
  int w = 0, h = 0;
  if (!whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

// The two literals are joined at compile time, so the macro must expand to a string literal.
const char* versionText() { return "torvane " TORVANE_VERSION; }

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"Torvane: side-on driving, stunt and mission game"};
  cli.set_version_flag("--version", versionText(), "Print the version and exit");
  cli.add_flag("--headless", o.headless, "Run without a window or sound device");
  cli.add_option("--script", o.script, "Drive the game from an automation script (FILE, or - for standard input)");
  cli.add_option("--scene", o.scene, "Start at this scene of the catalogue instead of the first");
  cli.add_option("--data-dir", o.dataDir, "Keep preferences and analytics in this folder (created if missing)");
  cli.add_option("--content", o.contentDir, "Folder of the game's content (scenes, prefabs, build.json); found beside the program when not given")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--fps", o.fps, "Frames per second of the virtual clock in headless runs")->check(CLI::Range(1, 1000));
  cli.add_option("--seed", o.seed, "Seed of the random numbers (headless runs default to 1)");
  cli.add_flag("--watch", o.watch,
               "Open the scene again when its file or a prefab it uses changes on disk (for level designers)");
  bool windowed = false;
  auto* fullscreen = cli.add_flag("--fullscreen", o.fullscreen, "Play fullscreen (F11 toggles)");
  // `windowed` is not copied into the options; the flag matters only in that giving it with
  // --fullscreen is a parse error.
  cli.add_flag("--windowed", windowed, "Play in a window (the default; F11 toggles)")->excludes(fullscreen);
  cli.add_option("--frames", o.frames, "In a window: draw N frames, printing each one's times as a JSON line, then quit")
      ->check(CLI::Range(1, 1000000));
  std::string size;
  // CLI11 takes an empty string from a check as success and other text as the error message.
  cli.add_option("--size", size, "Window size WIDTHxHEIGHT (default 960x640)")->check([](const std::string& v) -> std::string {
    int w = 0, h = 0;
    return parseWindowSize(v, w, h) ? "" : "expected WIDTHxHEIGHT, each 64 to 16384, e.g. 1280x720";
  });
  try {
    cli.parse(argc, argv);
    if (!size.empty()) parseWindowSize(size, o.width, o.height);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    // CLI11 has its own code for each kind of error; all become 2, while help and version stay 0.
    if (exitCode != 0) exitCode = 2;
    return std::nullopt;
  }
  return o;
}

}  // namespace app
