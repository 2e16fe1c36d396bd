/*
 * Plays a replay in the game's window, in an engine of its own apart from the menu's. play loads
 * the file and, when it comes from another version, first runs it unseen to see whether it still
 * reaches its end. It then builds a fresh engine, attaches that engine's renderer to the window
 * and runs the script. The driver's frame hook does the work around each frame: it reads input,
 * draws, keeps the pace, and returns false to stop. Refusals go through showMessage, which draws
 * with the menu's renderer.
 */
#include "app/ReplayWatch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <thread>

#include <SDL.h>
#include <fmt/format.h>

#include "app/GameVersion.h"
#include "app/ReplayFile.h"
#include "app/ScriptDriver.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace app {

namespace {

using WallClock = std::chrono::steady_clock;

double wallSeconds() { return std::chrono::duration<double>(WallClock::now().time_since_epoch()).count(); }

/// A stream that forgets what it is told: the viewer needs the driver's commands, not its lines.
struct NullBuffer : std::streambuf {
  // There is no buffer, so characters come here one by one. Returning the character means success;
  // eof would put the stream in a bad state.
  int overflow(int c) override { return c; }
};

/// A data folder of its own for the watched session, gone with it.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvane-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure `path` stays empty, which play tests for and
    // which keeps the destructor from removing anything.
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

/// What the player asked for with the events read so far.
struct Controls {
  bool paused = false;
  bool fast = false;
  bool back = false;
  bool quit = false;
  bool any = false;  // any key, button or click (ends a message or the end screen)
  bool picture = false;

  // Drains the event queue. `paused` and `fast` flip with each press, `back` and `quit` stay set
  // once asked for, and `picture` is cleared by whoever takes the picture.
  void read(platform::Window& window, const std::function<bool()>& stopped) {
    if (stopped && stopped()) quit = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          any = any || e.key.keysym.sym != SDLK_k;  // a picture is not "back"
          switch (e.key.keysym.sym) {
            case SDLK_SPACE:
            case SDLK_p: paused = !paused; break;
            case SDLK_f:
            case SDLK_RIGHT: fast = !fast; break;
            case SDLK_ESCAPE:
            case SDLK_BACKSPACE:
            case SDLK_AC_BACK: back = true; break;
            case SDLK_F11: window.setFullscreen(!window.fullscreen()); break;
            case SDLK_k: picture = true; break;
            default: break;
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
          any = true;
          if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) paused = !paused;
          else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) fast = !fast;
          else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) back = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          any = true;
          if (e.button.button == SDL_BUTTON_LEFT) paused = !paused;
          break;
        default: break;
      }
    }
  }
};

/// An engine for a replay: the header's seed, a virtual clock, the scratch folder, and the
/// preferences the session started with.
struct ReplayEngine {
  platform::VirtualClock* clock = nullptr;
  std::unique_ptr<platform::Engine> engine;

  ReplayEngine(const platform::TypeRegistry& types, const platform::BuildSettings& build, const ReplayHeader& header,
               const std::filesystem::path& folder) {
    platform::EngineConfig config;
    config.types = &types;
    config.build = build;
    config.dataDir = folder;
    auto c = std::make_unique<platform::VirtualClock>();
    // Taken before the move, since the script driver needs the same clock that goes into the
    // engine's config.
    clock = c.get();
    config.clock = std::move(c);
    config.seed = header.seed;
    config.echoLog = false;
    engine = std::make_unique<platform::Engine>(std::move(config));
    engine->prefs().replaceAll(header.prefs);
  }
};

}  // namespace

// Blocks for up to six seconds. K takes a picture without ending the message, as Controls leaves
// `any` alone for it; the menu's old caption is put back on the way out.
ReplayWatch::Outcome ReplayWatch::showMessage(const std::string& text) {
  message_ = text;
  const std::string saved = menu_.caption();
  menu_.setCaption(text + "   (any key: back)");
  Controls controls;
  const double until = wallSeconds() + 6.0;
  while (wallSeconds() < until) {
    controls.read(window_, stopped_);
    if (controls.quit) break;
    if (controls.any) break;
    menu_.renderFrame();
    if (controls.picture) {
      controls.picture = false;
      picture(menu_);
    }
    window_.swap();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  menu_.setCaption(saved);
  return controls.quit ? Outcome::Quit : Outcome::Back;
}

void ReplayWatch::picture(platform::Renderer& renderer) {
  std::error_code ec;
  // Takes the first free number: with Replay1.png and Replay2.png there, it writes Replay3.png. A
  // failed capture is not tried under another name.
  for (int n = 1; n < 100000; ++n) {
    const std::filesystem::path file = dataDir_ / fmt::format("Replay{}.png", n);
    if (std::filesystem::exists(file, ec)) continue;
    std::string error;
    if (renderer.capture(file, 1, error)) ::chmod(file.c_str(), 0600);
    return;
  }
}

ReplayWatch::Outcome ReplayWatch::play(const std::filesystem::path& file, const std::string& title) {
  message_.clear();
  std::string why;
  const std::optional<Replay> replay = ReplayFile::load(file, build_, why);
  if (!replay) return showMessage(fmt::format("This replay cannot be played: {}.", why));
  const ReplayHeader& header = replay->header;
  NullBuffer nothing;
  std::ostream quiet(&nothing);

  // Same version, same game: the replay reaches its end. Another version may not, and a run that
  // went another way must not be shown as the one recorded.
  if (header.version != gameVersion()) {
    menu_.setCaption(fmt::format("Checking {}: it was recorded on Torvane {} ...", title, header.version));
    menu_.renderFrame();
    window_.swap();
    menu_.setCaption("");
    ScratchFolder folder;
    if (folder.path.empty()) return showMessage(fmt::format("This replay cannot be played: no scratch folder ({}).", std::strerror(errno)));
    ReplayEngine check(types_, build_, header, folder.path);
    ScriptDriver driver(*check.engine, *check.clock, quiet, header.fps);
    driver.setReplay(header);
    Controls controls;
    double lastLook = wallSeconds();
    // The check is not paced and looks at the window only about ten times a second, enough to let
    // the player leave.
    driver.setFrameHook([&] {
      if (wallSeconds() - lastLook < 0.1) return true;
      lastLook = wallSeconds();
      controls.read(window_, stopped_);
      return !controls.back && !controls.quit;
    });
    std::istringstream script(replay->text);
    const bool opened = driver.openFirstScene(header.scene);
    if (opened) driver.run(script);
    // Asked first, so a check the player broke off is not reported as a replay that went another
    // way.
    if (controls.quit) return Outcome::Quit;
    if (controls.back) return Outcome::Back;
    if (!opened || driver.hadError())
      return showMessage(fmt::format("This replay was recorded on Torvane {} and no longer reaches the same end on Torvane {}, "
                                     "so it is not shown.",
                                     header.version, gameVersion()));
  }

  // A new folder and engine, so the files and state the check left behind play no part in this
  // run. The folder is declared first and so outlives the engine that uses it.
  ScratchFolder folder;
  if (folder.path.empty()) return showMessage(fmt::format("This replay cannot be played: no scratch folder ({}).", std::strerror(errno)));
  ReplayEngine watched(types_, build_, header, folder.path);
  platform::Engine& engine = *watched.engine;
  ScriptDriver driver(engine, *watched.clock, quiet, header.fps);
  driver.setReplay(header);
  auto& renderer = engine.service<platform::Renderer>();
  auto& audio = engine.service<platform::AudioMixer>();
  renderer.setGraphics(menu_.graphics());
  renderer.attach(window_);
  // Runs on each way out of play from here on; declared after `watched`, it detaches the renderer
  // while the engine still exists.
  struct Detach {
    platform::Renderer& r;
    ~Detach() { r.detach(); }
  } detach{renderer};

  const std::string run = fmt::format("{} in {}", header.run.result, common::clockText(header.run.seconds));
  Controls controls;
  const double step = 1.0 / header.fps;
  double due = wallSeconds();
  double lastDraw = 0.0;
  bool audioStarted = false;
  auto draw = [&] {
    renderer.renderFrame();
    if (controls.picture) {
      controls.picture = false;
      picture(renderer);
    }
    window_.swap();
    lastDraw = wallSeconds();
  };
  auto playingCaption = [&] {
    const char* state = controls.paused ? "Paused" : controls.fast ? "Fast-forward" : "Playing";
    return fmt::format("Replay of {}: {}.   {}.   Space: pause   F: faster   Esc: back", title, run, state);
  };

  // Up to startFrame the session runs unpaced, with a look at the window and a progress caption
  // about each tenth of a second: frame 2510 of 5021 shows 50 %. From there on the frames are
  // paced, drawn and heard.
  driver.setFrameHook([&] {
    const std::uint64_t frame = engine.time().frameCount();
    if (frame < header.run.startFrame) {
      // The session before the run's level goes by undrawn, but the window stays alive.
      if (wallSeconds() - lastDraw >= 0.1) {
        controls.read(window_, stopped_);
        const double share = header.run.startFrame ? static_cast<double>(frame) / header.run.startFrame : 1.0;
        renderer.setCaption(fmt::format("Getting to the start of {}: {:.0f} %   Esc: back", title, share * 100.0));
        draw();
      }
      due = wallSeconds();
      return !controls.back && !controls.quit;
    }
    if (!audioStarted) {
      audio.start();  // without a sound device the replay plays on silently
      audioStarted = true;
    }
    audio.update();
    controls.read(window_, stopped_);
    // Holding the hook holds the game, since the driver goes on only when it returns. Moving `due`
    // along keeps the pause from being caught up afterwards.
    while (controls.paused && !controls.back && !controls.quit) {
      renderer.setCaption(playingCaption());
      draw();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      controls.read(window_, stopped_);
      due = wallSeconds();
    }
    if (controls.back || controls.quit) return false;
    renderer.setCaption(playingCaption());
    // `due` is the wall time until which this frame lasts. Adding steps to it, rather than
    // sleeping a fixed time, takes the cost of each frame into account. At 60 fps a step is about
    // 16.7 ms.
    due += controls.fast ? step / fastForward : step;
    // At most one picture per step of the game's pace: fast-forward runs more frames, not more pictures.
    if (wallSeconds() - lastDraw >= step * 0.9) draw();
    // Up to a quarter second of lag, 15 frames at 60 fps, is made good by frames that do not
    // sleep; beyond that the schedule starts anew.
    const double ahead = due - wallSeconds();
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    else if (ahead < -0.25) due = wallSeconds();  // a stall is not made up for
    return true;
  });

  std::istringstream script(replay->text);
  if (!driver.openFirstScene(header.scene)) return showMessage("This replay cannot be played: its first scene does not open.");
  driver.run(script);
  if (controls.quit) return Outcome::Quit;
  if (controls.back) return Outcome::Back;

  // The end: the last picture stays until the player goes back.
  renderer.setCaption(driver.hadError()
                          ? fmt::format("This replay did not reach the end it recorded ({}).   Any key: back", run)
                          : fmt::format("End of the replay of {}: {}.   Any key: back", title, run));
  // Fresh controls, because `any` in the old ones may still be set from a key pressed during play.
  // After 30 seconds without a key the screen ends by itself.
  Controls end;
  const double until = wallSeconds() + 30.0;
  while (!end.any && !end.quit && wallSeconds() < until) {
    draw();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    end.read(window_, stopped_);
    // draw looks at `controls`, so a picture asked for here is handed over to it.
    controls.picture = controls.picture || end.picture;
    end.picture = false;
  }
  return end.quit ? Outcome::Quit : Outcome::Back;
}

}  // namespace app
