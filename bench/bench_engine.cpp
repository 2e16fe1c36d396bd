// Costs of the engine core, each next to the floor it cannot beat, measured in the same run:
// - one frame for N components with onFrame, against a plain loop of the same virtual calls;
// - resuming N sequences waiting for the next frame, against resuming N bare coroutine handles;
// - a frame with N sequences parked on long waits, against the same frame with none;
// - finding the objects of a tag among N, against a plain loop over the same objects;
// - finding the ten objects of a tag among N, against a loop over those ten alone;
// - loading a 1,000-object scene file, against parsing that file with nlohmann-json alone.
// Run: build/release/bench/bench_engine --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//        --benchmark_report_aggregates_only=true   (interleaving keeps a busy machine from favouring one side)
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/TypeBuilder.h"

namespace {

namespace fs = std::filesystem;
using platform::Component;
using platform::Engine;
using platform::Object;

/// A component whose only per-frame work is a counter, so the frame cost is the engine's.
class Ticker : public Component {
public:
  void onFrame() override { benchmark::DoNotOptimize(++ticks); }
  int ticks = 0;
};

/// A component with a typical mix of editor fields, for the scene load.
class Loaded : public Component {
public:
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string label;
  platform::Vec3 offset{0, 0, 0};
  platform::Ref<Object> target;
  void onFrame() override {}
  static void reflect(platform::TypeBuilder<Loaded>& t) {
    t.field("count", &Loaded::count)
        .field("speed", &Loaded::speed)
        .field("on", &Loaded::on)
        .field("label", &Loaded::label)
        .field("offset", &Loaded::offset)
        .field("target", &Loaded::target);
  }
};

const platform::TypeRegistry& benchTypes() {
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    t->add<Ticker>("Ticker");
    t->add<Loaded>("Loaded");
    return t;
  }();
  return *types;
}

/// A temporary folder, removed at the end.
class Scratch {
public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "torvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

/// An engine on a virtual clock at 60 fps over a scratch folder.
struct BenchEngine {
  explicit BenchEngine(platform::BuildSettings build = {}) {
    if (build.contentDir.empty()) build.contentDir = scratch.path / "content";
    platform::EngineConfig config;
    config.types = &benchTypes();
    config.build = std::move(build);
    config.dataDir = scratch.path / "data";
    auto c = std::make_unique<platform::VirtualClock>();
    clock = c.get();
    config.clock = std::move(c);
    config.echoLog = false;
    engine = std::make_unique<Engine>(std::move(config));
  }
  void frame() {
    clock->tick(60);
    engine->runFrame();
  }
  Scratch scratch;
  platform::VirtualClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
};

// ---- frame dispatch ----

void BM_FrameDispatch(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  for (int i = 0; i < n; ++i) b.engine->createObject("T").addComponent<Ticker>();
  b.frame();  // onStart for all
  for (auto _ : state) b.frame();
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameDispatchFloor(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<Component*> components;
  for (int i = 0; i < n; ++i) components.push_back(&b.engine->createObject("T").addComponent<Ticker>());
  for (auto _ : state)
    for (Component* c : components) c->onFrame();
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- sequence resumption ----

platform::Sequence everyFrame() {
  for (;;) co_await platform::nextFrame();
}

void BM_SequenceResume(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  Ticker& host = b.engine->createObject("Host").addComponent<Ticker>();
  for (int i = 0; i < n; ++i) host.startSequence(everyFrame(), "everyFrame");
  b.frame();
  for (auto _ : state) b.frame();
  state.SetItemsProcessed(state.iterations() * n);
}

/// The least a coroutine resume can cost: a task that suspends for ever, resumed by hand.
struct BareTask {
  struct promise_type {
    BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

BareTask bareLoop() {
  for (;;) co_await std::suspend_always{};
}

void BM_SequenceResumeFloor(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(bareLoop().handle);
  for (auto h : handles) h.resume();
  for (auto _ : state)
    for (auto h : handles) h.resume();
  for (auto h : handles) h.destroy();
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- parked sequences ----

platform::Sequence parked(double seconds) { co_await platform::waitScaled(seconds); }
platform::Sequence parkedReal(double seconds) { co_await platform::waitReal(seconds); }

// A frame of a host whose N sequences wait for hours of game or real time (half each): the frame
// should cost what it costs with none.
void BM_SequencesParked(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  Ticker& host = b.engine->createObject("Host").addComponent<Ticker>();
  for (int i = 0; i < n; ++i) host.startSequence(i % 2 ? parked(1e6 + i) : parkedReal(1e6 + i), "parked");
  b.frame();
  for (auto _ : state) b.frame();
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- find by tag ----

// Every tenth object is an enemy.
void makeTagged(Engine& e, int n, std::vector<Object*>* all) {
  for (int i = 0; i < n; ++i) {
    Object& o = e.createObject("O" + std::to_string(i));
    if (i % 10 == 0) o.setTag("Enemy");
    if (all) all->push_back(&o);
  }
}

void BM_FindAllByTag(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  makeTagged(*b.engine, n, nullptr);
  b.frame();
  for (auto _ : state) benchmark::DoNotOptimize(b.engine->findAllByTag("Enemy"));
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FindAllByTagFloor(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<Object*> all;
  makeTagged(*b.engine, n, &all);
  for (auto _ : state) {
    std::vector<Object*> out;
    for (Object* o : all)
      if (o->tag() == "Enemy") out.push_back(o);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Ten objects of the tag, spread evenly among N.
void makeTenTagged(Engine& e, int n, std::vector<Object*>* tagged) {
  for (int i = 0; i < n; ++i) {
    Object& o = e.createObject("O" + std::to_string(i));
    if (i % (n / 10) == 0) {
      o.setTag("Enemy");
      if (tagged) tagged->push_back(&o);
    }
  }
}

void BM_FindTenByTag(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  makeTenTagged(*b.engine, n, nullptr);
  b.frame();
  for (auto _ : state) benchmark::DoNotOptimize(b.engine->findAllByTag("Enemy"));
}

void BM_FindTenByTagFloor(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  BenchEngine b;
  std::vector<Object*> tagged;
  makeTenTagged(*b.engine, n, &tagged);
  for (auto _ : state) {
    std::vector<Object*> out;
    for (Object* o : tagged)
      if (o->activeInHierarchy() && o->tag() == "Enemy") out.push_back(o);
    benchmark::DoNotOptimize(out);
  }
}

// ---- scene load ----

/// 1,000 objects in 100 groups of a root and 9 children; each object has a Loaded component with a
/// reference to its group's root.
nlohmann::json bigScene() {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) {
    const int root = i - i % 10;
    nlohmann::json o = {{"id", i},
                        {"name", "Object" + std::to_string(i)},
                        {"tag", i % 10 == 0 ? "Group" : "Untagged"},
                        {"position", {i * 0.5, 1.0, -2.0}},
                        {"rotation", {0.0, i % 360, 0.0}},
                        {"components",
                         {{{"type", "Loaded"},
                           {"count", i},
                           {"speed", i * 0.25},
                           {"on", i % 2 == 0},
                           {"label", "item " + std::to_string(i)},
                           {"offset", {1.0, 2.0, 3.0}},
                           {"target", root}}}}};
    if (i != root) o["parent"] = root;
    objects.push_back(std::move(o));
  }
  return {{"objects", std::move(objects)}};
}

struct SceneFiles {
  SceneFiles() {
    fs::create_directories(scratch.path / "scenes");
    std::ofstream(scratch.path / "build.json") << R"({"scenes": ["Empty", "Big"]})";
    std::ofstream(scratch.path / "scenes" / "Empty.json") << R"({"objects": []})";
    std::ofstream(scratch.path / "scenes" / "Big.json") << bigScene().dump(2);
  }
  fs::path big() const { return scratch.path / "scenes" / "Big.json"; }
  Scratch scratch;
};

void BM_SceneLoad(benchmark::State& state) {
  SceneFiles files;
  BenchEngine b(platform::BuildSettings::load(files.scratch.path));
  for (auto _ : state) {
    state.PauseTiming();
    b.engine->openFirstScene("Empty");  // the 1,000 objects of the last round go here
    state.ResumeTiming();
    if (!b.engine->openFirstScene("Big")) state.SkipWithError("the scene did not load");
  }
  if (b.engine->allObjects().size() != 1000) state.SkipWithError("the scene is not 1,000 objects");
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_SceneLoadFloor(benchmark::State& state) {
  SceneFiles files;
  for (auto _ : state) {
    std::ifstream in(files.big());
    benchmark::DoNotOptimize(nlohmann::json::parse(in));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(BM_FrameDispatch)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameDispatchFloor)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SequenceResume)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SequenceResumeFloor)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SequencesParked)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindAllByTag)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindAllByTagFloor)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindTenByTag)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindTenByTagFloor)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoadFloor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
