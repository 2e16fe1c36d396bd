// What the end-of-frame preference flush costs: a store of 20 keys written after one change,
// measured against its floor in the same run, the same bytes written to one file with write + fsync
// (the store adds a temporary file, a rename and a folder sync for crash safety).
//
// Run on the disk the game will use: the files go to $TORVANE_BENCH_DIR, else the system's
// temporary folder (a tmpfs there makes fsync free and both numbers meaningless).

#include "platform/base/FileDescriptor.h"
#include "platform/base/Log.h"
#include "platform/services/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// A fresh folder for one benchmark, removed afterwards.
class BenchDir {
public:
    BenchDir()
    {
        const char* base = std::getenv("TORVANE_BENCH_DIR");
        const std::filesystem::path root = base != nullptr && *base != '\0' ? std::filesystem::path(base)
                                                                           : std::filesystem::temp_directory_path();
        std::string pattern = (root / "torvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    ~BenchDir()
    {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }

    bool valid() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr int keyCount = 20;

// Twenty keys shaped like the game's: coins, unlocks, bought vehicles, flags.
void fillStore(platform::PreferenceStore& store)
{
    store.setInt("GetCoins", 123456);
    store.setInt("LevelsUnlocked", 7);
    store.setInt("Graphics", 1);
    store.setInt("setConsent", 1);
    store.setInt("showConsent", 1);
    store.setInt("Screenshot", 3);
    for (int i = 1; i <= keyCount - 6; ++i) {
        store.setInt(fmt::format("Cars{}", i), i % 2);
    }
}

void flushAfterOneChange(benchmark::State& state)
{
    BenchDir dir;
    if (!dir.valid()) {
        state.SkipWithError("cannot make a folder for the benchmark");
        return;
    }
    platform::Log log;
    log.setEchoToStderr(false);
    platform::PreferenceStore store(dir.path() / "preferences.json", log);
    fillStore(store);
    if (store.entries().size() != keyCount || !store.flushIfChanged()) {
        state.SkipWithError("the store did not start with 20 keys on disk");
        return;
    }
    int coins = 0;
    for (auto _ : state) {
        store.setInt("GetCoins", ++coins);
        if (!store.flushIfChanged()) {
            state.SkipWithError("flushIfChanged did not write");
            break;
        }
    }
}
BENCHMARK(flushAfterOneChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void writeAndFsyncFloor(benchmark::State& state)
{
    BenchDir dir;
    if (!dir.valid()) {
        state.SkipWithError("cannot make a folder for the benchmark");
        return;
    }
    // The very bytes the store writes for the same 20 keys.
    std::string bytes;
    {
        platform::Log log;
        log.setEchoToStderr(false);
        platform::PreferenceStore store(dir.path() / "source.json", log);
        fillStore(store);
        store.flushIfChanged();
        std::ifstream in(dir.path() / "source.json", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.empty()) {
        state.SkipWithError("could not get the store's bytes");
        return;
    }
    const auto target = dir.path() / "plain.json";
    for (auto _ : state) {
        platform::FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!out.valid() || !out.writeAll(bytes) || ::fsync(out.get()) != 0 || !out.close()) {
            state.SkipWithError("write + fsync failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(writeAndFsyncFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
