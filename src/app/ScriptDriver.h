// The automation driver behind `torvane --headless --script FILE`: runs a script of commands
// against one engine on the virtual clock and prints everything that happens as JSON lines (log
// lines, analytics, ad calls, scene loads, time-scale changes, addresses opened, quitting, command
// replies and errors). The language is described in docs/automation.md.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <functional>
#include <memory>

#include "app/ReplayFile.h"
#include "app/RunTracker.h"
#include "app/ScriptFieldContext.h"
#include "app/TargetResolver.h"
#include "platform/core/FieldCodec.h"

namespace platform {
class Engine;
class VirtualClock;
}  // namespace platform

namespace app {

/// One scripted run. Attaches to the engine's log, analytics and signals when made and detaches
/// when destroyed; every line it prints carries "frame", "time" (scaled game time) and "real"
/// (real time since start-up), rounded to 6 decimals.
class ScriptDriver {
public:
  /// `clock` must be the engine's clock; each frame ticks it by 1/`fps` s. Lines go to `out`.
  /// Engine, clock and stream must outlive the driver.
  ScriptDriver(platform::Engine& engine, platform::VirtualClock& clock, std::ostream& out, int fps = 60);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  /// Opens the first scene before any command, so the lines of that load print with frame 0. False,
  /// with an error line for line 0 (the command line), when `name` is not in the catalogue or its
  /// file cannot be opened.
  bool openFirstScene(std::string_view name);

  /// Runs one script line, numbered `line` from 1 in replies and errors. A line that cannot run
  /// prints an error line and the run goes on. Returns false once the game has quit.
  bool runLine(std::string_view text, int line);

  /// The longest script line read, in bytes without its newline.
  static constexpr std::size_t maxLineBytes = 64 * 1024;

  /// Runs the lines of `script` in order until its end or until the game quits, then quits the game
  /// if it has not (quit hooks, preference flush, {"quit": true}). Returns the exit status: 0; 1
  /// when any error line was printed; 2 when the script could not be read to its end, which
  /// includes a line longer than maxLineBytes (an error line for it; nothing after it is read).
  int run(std::istream& script);

  /// Quits the game now, once: quit hooks, preference flush, {"quit": true}.
  void quitGame();

  /// The script is the replay with `header`: a missed `expect` names the version that recorded it,
  /// and the game's records of kept runs start as the header has them and follow the runs played,
  /// as they did while it was recorded.
  void setReplay(const ReplayHeader& header);

  /// Called after every frame the driver runs; when it returns false the game quits there (the
  /// window's replay viewer draws, paces and lets the player stop through this).
  void setFrameHook(std::function<bool()> hook) { frameHook_ = std::move(hook); }

  /// The level runs of this driver's engine, as `expect` checks them.
  const RunTracker& runs() const { return runs_; }

  /// True once the game has quit (by a command, at the end of the script or by itself).
  bool gameQuit() const { return quit_; }
  /// True once any error line has been printed.
  bool hadError() const { return errors_; }

private:
  struct Command {
    int line = 0;
    std::vector<std::string> words;
  };
  using Handler = void (ScriptDriver::*)(const Command&);
  struct CommandSpec {
    const char* name;
    Handler handler;
    std::size_t minWords;
    std::size_t maxWords;
    const char* usage;
  };
  static const CommandSpec commands_[];

  enum class LineRead { Line, End, TooLong, Failed };
  /// The next line of `in` without its newline, read byte by byte so that it never holds more than
  /// maxLineBytes however long the line is.
  static LineRead readLine(std::istream& in, std::string& text);

  void emit(std::vector<std::pair<const char*, platform::Json>> fields);
  void reply(const Command& command, platform::Json value);
  void error(int line, std::string text);
  void step();
  Target target(std::string_view text) const;

  void frames(const Command& c);
  void wait(const Command& c);
  void waitScene(const Command& c);
  void press(const Command& c);
  void key(const Command& c);
  void hold(const Command& c);
  void release(const Command& c);
  void swipe(const Command& c);
  void call(const Command& c);
  void get(const Command& c);
  void set(const Command& c);
  void staticField(const Command& c);
  void prefs(const Command& c);
  void scene(const Command& c);
  void load(const Command& c);
  void trigger(const Command& c);
  void contact(const Command& c);
  void fill(const Command& c);
  void closeAd(const Command& c);
  void screenshot(const Command& c);
  void expect(const Command& c);
  void quit(const Command& c);

  platform::Engine& engine_;
  platform::VirtualClock& clock_;
  std::ostream& out_;
  int fps_;
  TargetResolver targets_;
  ScriptFieldContext context_;
  RunTracker runs_;
  bool replay_ = false;
  std::string replayVersion_;
  int recordsListener_ = 0;
  std::function<bool()> frameHook_;
  int logListener_ = 0;
  int analyticsListener_ = 0;
  int sceneListener_ = 0;
  int timeScaleListener_ = 0;
  int urlListener_ = 0;
  int adListener_ = 0;
  int quitListener_ = 0;
  bool quit_ = false;
  bool errors_ = false;
};

}  // namespace app
