// Watching a kept run in the window. The replay is a script of the whole session the run was part
// of, so it plays in an engine of its own over a throwaway data folder (the player's progress is
// never touched): the session up to the run's level runs undrawn, as fast as it goes, then the run
// plays at the game's pace, with pause and fast-forward. A replay recorded on another version of
// the game is first played through unseen; when it no longer reaches its recorded end, the viewer
// says so instead of showing a run that is not the one recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {
class Renderer;
class TypeRegistry;
class Window;
struct BuildSettings;
}  // namespace platform

namespace app {

/// Keys: Space or P (a controller's A, a click) pause, F or Right (the right shoulder) switch
/// fast-forward, Escape or Backspace (B) go back, F11 fullscreen, K a picture of the replay into
/// the player's data folder ("Replay1.png", the next free number).
class ReplayWatch {
public:
  /// Fast-forward runs this many game frames per drawn one.
  static constexpr int fastForward = 4;

  enum class Outcome {
    Back,  // the player went back, or the replay is over
    Quit   // the window was closed
  };

  /// `menu` is the renderer of the game being played, which shows the messages while no replay
  /// is drawn (a refusal, the check of another version's replay).
  /// `stopped` tells whether the game has been asked to stop (a signal); the viewer then ends as
  /// when the window is closed.
  ReplayWatch(platform::Window& window, const platform::TypeRegistry& types, const platform::BuildSettings& build,
              platform::Renderer& menu, std::filesystem::path dataDir, std::function<bool()> stopped)
      : window_(window),
        types_(types),
        build_(build),
        menu_(menu),
        dataDir_(std::move(dataDir)),
        stopped_(std::move(stopped)) {}

  /// Plays `file`; `title` names the run for the caption ("level 3, best run"). Returns when the
  /// player goes back or closes the window.
  Outcome play(const std::filesystem::path& file, const std::string& title);

  /// The last message shown instead of a replay (a refusal or a run that no longer replays), for tests.
  const std::string& lastMessage() const { return message_; }

private:
  Outcome showMessage(const std::string& text);
  void picture(platform::Renderer& renderer);

  platform::Window& window_;
  const platform::TypeRegistry& types_;
  const platform::BuildSettings& build_;
  platform::Renderer& menu_;
  std::filesystem::path dataDir_;
  std::function<bool()> stopped_;
  std::string message_;
};

}  // namespace app
