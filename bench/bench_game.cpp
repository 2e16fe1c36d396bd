// How much faster than real time the game runs headless while level 1 is driven (the throttle held
// from the start): game seconds per wall second over the frames in which game time runs, as a
// scripted run plays them (one engine frame per 1/60 s of virtual time, no window). Each round
// drives until the level ends (or 480 frames), then loads the level again outside the timing.
// Run: build/release/bench/bench_game --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "LevelDrive.h"

namespace {

void BM_HeadlessLevelOne(benchmark::State& state) {
  bench::LevelDrive run;
  double game = 0, wall = 0;
  long frames = 0;
  for (auto _ : state) {
    const double before = run.engine().time().time();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 480 && run.driving(); ++i, ++frames) run.frame();
    const auto end = std::chrono::steady_clock::now();
    game += run.engine().time().time() - before;
    wall += std::chrono::duration<double>(end - start).count();
    state.PauseTiming();
    run.restart();
    state.ResumeTiming();
  }
  state.counters["game_per_wall"] = wall > 0 ? game / wall : 0;
  state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_HeadlessLevelOne)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
