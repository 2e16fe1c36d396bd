#include "app/WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/FramePacer.h"
#include "app/ReplayLibrary.h"
#include "app/ReplayWatch.h"
#include "app/RunRecorder.h"
#include "app/SceneWatcher.h"
#include "app/StopSignals.h"
#include "common/RunRecords.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/InputRouter.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Gui.h"

namespace app {

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
double wallSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
}  // namespace

void GameFrames::beforeEvents() {
  if (recorder_) recorder_->beforeEvents();
}

void GameFrames::run(int count) {
  for (int i = 0; i < count && !engine_.quitRequested() && !(stopped_ && stopped_()); ++i) {
    if (i > 0) beforeEvents();
    if (recorder_) recorder_->beforeFrame();
    clock_.tick(fps);
    engine_.runFrame();
  }
}

int runWindowed(platform::EngineConfig config, const WindowSettings& settings, const std::string& firstScene) {
  // Our handlers rather than SDL's: the game decides what a signal means, the same with or without a
  // window, and SDL's keep catching every later signal too, so a game stuck while quitting could no
  // longer be stopped by a second Ctrl-C.
  const StopSignals stop;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "torvane: cannot start SDL (%s); run it with --headless\n", SDL_GetError());
    return 2;
  }
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdlQuit;
  platform::WindowOptions options;
  options.width = settings.width;
  options.height = settings.height;
  options.fullscreen = settings.fullscreen;
  std::string error;
  // The window outlives the engine, so the renderer can free its GL objects while the context lives.
  std::unique_ptr<platform::Window> window = platform::Window::open(options, error);
  if (!window) {
    std::fprintf(stderr, "torvane: %s; run it with --headless\n", error.c_str());
    return 2;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  // The same clock as a script's, so the recorded session replays to the same end.
  auto virtualClock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock& gameClock = *virtualClock;
  config.clock = std::move(virtualClock);
  const std::uint64_t seed = config.seed;
  platform::Engine engine(std::move(config));
  // A player at the window wants store pages and the privacy policy in a browser; headless and
  // scripted runs keep the opener's default of only reporting the address.
  engine.urls().setUseSystemBrowser(true);
  const std::string first = !firstScene.empty() ? firstScene : engine.build().scenes.empty() ? "" : engine.build().scenes[0].name;

  platform::Log replayLog;  // to stderr, like the game's own when played in a window
  ReplayLibrary library(engine.dataDir(), engine.build(), replayLog);
  auto& records = engine.service<common::RunRecords>();
  library.fill(records);
  // The ghost of a level's best run is read when the level first opens.
  engine.signals().sceneLoaded.add([&](const std::string& scene, int) {
    if (!records.ghosts.count(scene))
      if (std::optional<common::GhostTrack> ghost = library.ghost(scene)) records.ghosts[scene] = std::move(*ghost);
  });
  auto& input = engine.service<platform::InputRouter>();
  RunRecorder recorder(engine, input, library, seed, first);
  GameFrames frames(engine, gameClock, &recorder, [&stop] { return stop.requested(); });
  if (!engine.openFirstScene(first)) return 2;
  std::optional<SceneWatcher> watcher;
  if (settings.watchScenes) watcher.emplace(engine);

  auto& renderer = engine.service<platform::Renderer>();
  auto& audio = engine.service<platform::AudioMixer>();
  auto& stats = engine.service<platform::FrameStats>();
  auto& gui = engine.service<platform::Gui>();
  renderer.attach(*window);
  // Sound starts once the first frame is on screen: opening a device, or finding there is none,
  // can take longer than a frame.
  bool soundTried = false;

  const bool vsync = SDL_GL_GetSwapInterval() == 1;
  const auto frameBudget = std::chrono::microseconds(16667);
  auto frameStart = Clock::now();
  FramePacer pacer(1.0 / GameFrames::fps);
  int framesDrawn = 0;
  while (!engine.quitRequested() && !stop.requested()) {
    frames.beforeEvents();
    const glm::ivec2 size = window->size();
    const glm::ivec2 drawable = window->drawableSize();
    input.setWindowSize(size.x, size.y);
    gui.setScreenSize(drawable.x, drawable.y);
    const platform::InputRouter::WindowRequests requests = input.pump();
    if (requests.quit) break;
    if (requests.toggleFullscreen) window->setFullscreen(!window->fullscreen());
    if (requests.toggleOverlay) renderer.setOverlayVisible(!renderer.overlayVisible());

    const auto runStart = Clock::now();
    frames.run(pacer.framesDue(wallSeconds()));
    const double runMs = msSince(runStart);
    audio.update();
    const auto drawStart = Clock::now();
    renderer.renderFrame();
    window->swap();
    if (!soundTried) {
      soundTried = true;
      audio.start();
    }
    const double drawMs = msSince(drawStart);

    if (!vsync) std::this_thread::sleep_until(frameStart + frameBudget);
    const auto now = Clock::now();
    stats.addPhysics(engine.physicsMilliseconds());
    stats.endFrame(std::chrono::duration<double, std::milli>(now - frameStart).count(), runMs, drawMs);
    frameStart = now;

    if (records.watch) {
      const common::RunRecords::WatchRequest wish = *records.watch;
      records.watch.reset();
      const bool best = wish.which == common::RunRecords::Which::Best;
      const std::optional<std::filesystem::path> file = best ? library.best(wish.scene) : library.last(wish.scene);
      if (file) {
        ReplayWatch watch(*window, engine.types(), engine.build(), renderer, engine.dataDir(), [&stop] { return stop.requested(); });
        const std::string title = common::levelName(wish.scene) + (best ? ", best run" : ", last run");
        if (watch.play(*file, title) == ReplayWatch::Outcome::Quit) break;
        // Whatever the window's events did meanwhile was the viewer's: nothing stays held here.
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        platform::InputRouter::WindowRequests ignored;
        input.handle(lost, ignored);
        pacer.restart();
        frameStart = Clock::now();
      }
    }
    if (settings.frames > 0) {
      // A timing run: a line per frame as it reaches the screen, so a tool can time the start and
      // watch the process as the frames go by.
      const platform::FrameStats::Sample s = stats.last();
      std::printf("{\"frame\":%d,\"ms\":%.3f,\"logic\":%.3f,\"physics\":%.3f,\"draw\":%.3f}\n", ++framesDrawn, s.frame,
                  s.logic, s.physics, s.draw);
      std::fflush(stdout);
      if (framesDrawn >= settings.frames) break;
    }
  }
  engine.quit();
  renderer.detach();
  return 0;
}

}  // namespace app
