// Heap allocations per steady frame while level 1 is driven, counted by this program's own
// malloc (every allocation of the process goes through it: operator new, Bullet's aligned
// allocations, the C library) on the game's thread. The floor is zero. Counting starts 60 frames
// into each drive, so what a level makes once (caches, the first contacts) is not counted, and
// stops when the level ends or after 480 frames.
// Run: build/release/bench/bench_allocations
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

#include "LevelDrive.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Counts the game's thread only: the frame runs there. The preference store's saving thread
// allocates too, but off the frame, and its flag stays false (each thread has its own).
thread_local bool counting = false;
long allocations = 0;
void count() {
  if (counting) ++allocations;
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  count();
  return __libc_malloc(n);
}
void* calloc(std::size_t k, std::size_t n) {
  count();
  return __libc_calloc(k, n);
}
void* realloc(void* p, std::size_t n) {
  count();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t a, std::size_t n) {
  count();
  return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
  count();
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
  count();
  *out = __libc_memalign(a, n);
  return *out ? 0 : 12;  // ENOMEM
}
}

namespace {

void BM_LevelOneAllocations(benchmark::State& state) {
  bench::LevelDrive run;
  long frames = 0, total = 0, worst = 0, allocating = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60 && run.driving(); ++i) run.frame();
    for (int i = 0; i < 420 && run.driving(); ++i) {
      allocations = 0;
      counting = true;
      run.frame();
      counting = false;
      ++frames;
      total += allocations;
      worst = std::max(worst, allocations);
      if (allocations > 0) ++allocating;
    }
    state.PauseTiming();
    run.restart();
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(total) / static_cast<double>(frames) : 0;
  state.counters["worst_frame"] = static_cast<double>(worst);
  state.counters["frames_allocating"] = static_cast<double>(allocating);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_LevelOneAllocations)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
