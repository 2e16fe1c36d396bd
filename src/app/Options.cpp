#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  o.contentDir = TORVANE_CONTENT_DIR;
  CLI::App cli{"Torvane: side-on driving, stunt and mission game"};
  cli.add_flag("--headless", o.headless, "Run without a window or sound device");
  cli.add_option("--script", o.script, "Drive the game from an automation script (FILE, or - for standard input)");
  cli.add_option("--scene", o.scene, "Start at this scene of the catalogue instead of the first");
  cli.add_option("--data-dir", o.dataDir, "Keep preferences and analytics in this folder (created if missing)");
  cli.add_option("--content", o.contentDir, "Folder of the game's content (scenes, prefabs, build.json)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--fps", o.fps, "Frames per second of the virtual clock in headless runs")->check(CLI::Range(1, 1000));
  cli.add_option("--seed", o.seed, "Seed of the random numbers (headless runs default to 1)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    if (exitCode != 0) exitCode = 2;
    return std::nullopt;
  }
  return o;
}

}  // namespace app
