// Where a frame's time goes at 960 x 640 on the software rasteriser (SDL's offscreen driver over
// Mesa's llvmpipe): logic (the engine's frame without the physics world), physics (the Bullet
// world's steps) and drawing (the renderer's frame up to glFinish). First for a menu-like canvas
// scene and a level-like world scene built here, then for every scene of the game's catalogue (the
// menu and each level, the levels with their briefing closed and driven on held throttle). Each
// benchmark runs a few hundred frames on a virtual clock at 60 frames a second and reports the
// median of each part in milliseconds.
//
// The offscreen driver is chosen here; run it anywhere, with or without a display. draw_cpu_ms is the
// CPU time of all the process's threads while a frame is drawn: the rasteriser's work, which a
// loaded machine stretches less than the wall-clock draw_ms.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Renderer.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "play/UIController.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// CPU time of every thread of the process (the software rasteriser draws on several), in ms: the
// work a frame's drawing takes, which a busy machine stretches less than the wall clock.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

Json uiRect(float x, float y, float w, float h) {
  return {{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

// A main menu's worth of canvas: a backdrop, a title, a grid of 24 level buttons with labels, a
// coin counter, a radial timer and a few stat bars.
Json menuScene() {
  Json objects = Json::array();
  int id = 1;
  objects.push_back({{"id", id++}, {"name", "Backdrop"}, {"components", {uiRect(0, 0, 960, 640), {{"type", "Image"}, {"color", {0.2, 0.3, 0.5, 1}}}}}});
  objects.push_back({{"id", id++},
                     {"name", "Title"},
                     {"components", {uiRect(180, 540, 600, 80), {{"type", "Text"}, {"text", "Torvane"}, {"fontSize", 64}, {"color", {1, 1, 1, 1}}}}}});
  for (int i = 0; i < 24; ++i) {
    const int button = id++;
    const float x = 60.0f + static_cast<float>(i % 8) * 108.0f, y = 330.0f - static_cast<float>(i / 8) * 100.0f;
    objects.push_back({{"id", button},
                       {"name", fmt::format("Level{}", i + 1)},
                       {"components", {uiRect(x, y, 96, 80), {{"type", "Image"}, {"color", {0.95, 0.8, 0.3, 1}}}, {{"type", "Button"}, {"interactable", i < 9}}}}});
    objects.push_back({{"id", id++},
                       {"name", "Label"},
                       {"parent", button},
                       {"components", {uiRect(0, 0, 96, 80), {{"type", "Text"}, {"text", std::to_string(i + 1)}, {"fontSize", 36}}}}});
  }
  objects.push_back({{"id", id++},
                     {"name", "Coins"},
                     {"components", {uiRect(760, 580, 180, 50), {{"type", "Text"}, {"text", "12345"}, {"fontSize", 32}, {"color", {1, 0.9, 0.2, 1}}}}}});
  objects.push_back({{"id", id++},
                     {"name", "Timer"},
                     {"components", {uiRect(40, 560, 64, 64), {{"type", "Image"}, {"fillMethod", 2}, {"fillAmount", 0.6}}}}});
  for (int i = 0; i < 4; ++i)
    objects.push_back({{"id", id++},
                       {"name", "Stat"},
                       {"components", {uiRect(620, 40.0f + 24.0f * i, 300, 16), {{"type", "Image"}, {"fillAmount", 0.25 * (i + 1)}, {"color", {0.3, 0.9, 0.4, 1}}}}}});
  return {{"objects", objects}};
}

// A level's worth of world: a side-on camera, the sun, a long terrain strip, 30 crates falling onto
// it under Bullet, a few props, smoke and fire, and a HUD with a clock and a health bar.
Json levelScene() {
  Json objects = Json::array();
  int id = 1;
  objects.push_back({{"id", id++},
                     {"name", "Main Camera"},
                     {"position", {-30, 6, 20}},
                     {"rotation", {8, 90, 0}},
                     {"components", {{{"type", "Camera"}, {"backgroundColor", {0.5, 0.7, 0.9, 1}}}}}});
  objects.push_back({{"id", id++}, {"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
  Json heights = Json::array();
  for (int i = 0; i < 200; ++i) heights.push_back(std::sin(i * 0.15) * 1.5);
  objects.push_back({{"id", id++},
                     {"name", "Ground"},
                     {"position", {0, 0, -20}},
                     {"components",
                      {{{"type", "MeshRenderer"}, {"shape", 4}, {"heights", heights}, {"step", 1.0}, {"width", 12}, {"color", {0.4, 0.7, 0.3, 1}}},
                       {{"type", "TerrainCollider"}, {"heights", heights}, {"spacing", 1.0}, {"width", 12}}}}});
  for (int i = 0; i < 30; ++i)
    objects.push_back({{"id", id++},
                       {"name", "Crate"},
                       {"position", {static_cast<double>(i % 3) - 1, 4.0 + i * 0.8, static_cast<double>(i % 10) * 3}},
                       {"components",
                        {{{"type", "MeshRenderer"}, {"color", {0.7, 0.5, 0.3, 1}}}, {{"type", "Rigidbody"}, {"mass", 10}}, {{"type", "BoxCollider"}}}}});
  const int shapes[] = {1, 2, 3};
  for (int i = 0; i < 9; ++i)
    objects.push_back({{"id", id++},
                       {"name", "Prop"},
                       {"position", {4, 2, i * 4.0}},
                       {"components", {{{"type", "MeshRenderer"}, {"shape", shapes[i % 3]}, {"color", {0.8, 0.8, 0.85, 1}}}}}});
  objects.push_back({{"id", id++}, {"name", "Smoke"}, {"position", {0, 2, 10}}, {"components", {{{"type", "ParticleEmitter"}, {"effect", 0}}}}});
  objects.push_back({{"id", id++}, {"name", "Fire"}, {"position", {0, 1, 14}}, {"components", {{{"type", "ParticleEmitter"}, {"effect", 1}, {"rate", 40}}}}});
  objects.push_back({{"id", id++},
                     {"name", "Clock"},
                     {"components", {uiRect(400, 580, 160, 50), {{"type", "Text"}, {"text", "01:23"}, {"fontSize", 40}, {"color", {1, 1, 1, 1}}}}}});
  objects.push_back({{"id", id++},
                     {"name", "Health"},
                     {"components", {uiRect(20, 600, 240, 20), {{"type", "Image"}, {"fillAmount", 0.7}, {"color", {0.9, 0.2, 0.2, 1}}}}}});
  objects.push_back({{"id", id++}, {"name", "Pause"}, {"components", {uiRect(890, 570, 60, 60), {{"type", "Button"}}}}});
  return {{"objects", objects}};
}

/// Opens the scene the benchmark draws; false when it does not load.
using SceneOpener = std::function<bool(platform::Engine&)>;

void runScene(benchmark::State& state, const SceneOpener& open, platform::GraphicsQuality quality) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("torvane-bench-frame-{}", ::getpid());
  platform::EngineConfig config;
  config.types = &app::gameTypes();
  config.build = platform::BuildSettings::load(TORVANE_CONTENT_DIR);
  config.dataDir = dir;
  config.echoLog = false;
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock* virtualClock = clock.get();
  config.clock = std::move(clock);
  {
    platform::Engine engine(std::move(config));
    if (!open(engine)) {
      state.SkipWithError("the bench scene does not load");
      return;
    }
    auto& renderer = engine.service<platform::Renderer>();
    std::string error;
    if (!renderer.openOffscreen(960, 640, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    renderer.setGraphics(quality);
    auto& stats = engine.service<platform::FrameStats>();
    std::vector<double> logic, physics, draw, drawCpu;
    for (auto _ : state) {
      virtualClock->tick(60);
      const auto runStart = Clock::now();
      engine.runFrame();
      const double runMs = msSince(runStart);
      const auto drawStart = Clock::now();
      const double cpuStart = processCpuMs();
      renderer.renderFrame();
      glFinish();  // the frame is drawn, not just queued
      const double drawMs = msSince(drawStart);
      drawCpu.push_back(processCpuMs() - cpuStart);
      stats.addPhysics(engine.physicsMilliseconds());
      stats.endFrame(runMs + drawMs, runMs, drawMs);
      const platform::FrameStats::Sample last = stats.last();
      logic.push_back(last.logic);
      physics.push_back(last.physics);
      draw.push_back(last.draw);
    }
    state.counters["logic_ms"] = median(logic);
    state.counters["physics_ms"] = median(physics);
    state.counters["draw_ms"] = median(draw);
    state.counters["draw_cpu_ms"] = median(drawCpu);
    renderer.detach();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

SceneOpener built(Json scene) {
  return [scene = std::move(scene)](platform::Engine& engine) {
    engine.scenes().addScene("Bench", scene);
    return engine.openFirstScene("Bench");
  };
}

/// A scene of the game's catalogue. In a level the player starts it from the briefing (which holds
/// the clock and the physics until then) and holds the throttle, so the vehicle drives over the track
/// while the frames are timed.
SceneOpener catalogue(std::string name) {
  return [name = std::move(name)](platform::Engine& engine) {
    if (!engine.openFirstScene(name)) return false;
    if (name == "NewMainMenu") return true;
    // As on any start after the first of a run: no control tutorial, which would stop the time.
    play::UIController::statics(engine).tut = false;
    if (platform::Object* start = engine.findByName("Canvas/briefPanel/OK"))
      if (auto* button = start->getComponent<platform::Button>()) button->click();
    engine.input().hold(platform::Input::throttle, 1.0f);
    return true;
  };
}

void BM_MenuFrame(benchmark::State& state) { runScene(state, built(menuScene()), platform::GraphicsQuality::High); }
void BM_LevelFrameHigh(benchmark::State& state) { runScene(state, built(levelScene()), platform::GraphicsQuality::High); }
void BM_LevelFrameLow(benchmark::State& state) { runScene(state, built(levelScene()), platform::GraphicsQuality::Low); }

BENCHMARK(BM_MenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameHigh)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameLow)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // One benchmark per scene of the catalogue, on high graphics (the default setting).
  for (const platform::SceneEntry& scene : platform::BuildSettings::load(TORVANE_CONTENT_DIR).scenes)
    benchmark::RegisterBenchmark(fmt::format("BM_Scene/{}", scene.name).c_str(),
                                 [name = scene.name](benchmark::State& state) {
                                   runScene(state, catalogue(name), platform::GraphicsQuality::High);
                                 })
        ->Iterations(300)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
