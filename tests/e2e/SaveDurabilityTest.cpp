// The real game writing preferences, killed with SIGKILL at random moments over and over on the
// same data folder. After every kill the store must open as it is (nothing set aside), hold no torn
// value (three keys written in the same frame always agree) and have lost no write whose flush the
// game had finished before the kill. TORVANE_KILLS sets the number of kills (a short run by
// default; the labelled long run makes 1,000).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/TempDir.h"
#include "platform/base/Log.h"
#include "platform/services/PreferenceStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int killCount() {
  const char* text = std::getenv("TORVANE_KILLS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 30;
}

/// The game on `--script -` over `data`, its standard input and output on pipes.
class GameProcess {
public:
  explicit GameProcess(const fs::path& data) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dataDir = data.string();
    const char* argv[] = {TORVANE_BINARY, "--headless", "--script", "-", "--data-dir", dataDir.c_str(), nullptr};
    if (posix_spawn(&pid_, TORVANE_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("cannot start " TORVANE_BINARY);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
    ::fcntl(fromGame_, F_SETFL, O_NONBLOCK);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    kill();
    ::close(toGame_);
    ::close(fromGame_);
  }

  /// Sends script lines; false once the game is gone.
  bool send(const std::string& lines) {
    std::size_t done = 0;
    while (done < lines.size()) {
      const ssize_t n = ::write(toGame_, lines.data() + done, lines.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  /// The next output line, waiting until `deadline`; empty when none came in time.
  std::string line(Clock::time_point deadline) {
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string l = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return l;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return {};
      pollfd p{fromGame_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fromGame_, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  /// Sends SIGKILL now (from any thread); kill() then reaps the process.
  void signalKill() const {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  std::string pending_;
};

/// What one opening of the store found.
struct Stored {
  bool openedCleanly = false;
  int counter = 0;
  int echo = 0;
  int negated = 0;
  int seed = 0;
};

Stored open(const fs::path& data) {
  platform::Log log;
  log.setEchoToStderr(false);
  bool complained = false;
  log.addListener([&](std::string_view) { complained = true; });
  platform::PreferenceStore store(data / "preferences.json", log);
  Stored s;
  s.openedCleanly = !complained && !fs::exists(data / "preferences.json.bad");
  s.counter = store.getInt("Counter", 0);
  s.echo = store.getInt("Echo", 0);
  s.negated = store.getInt("Negated", 0);
  s.seed = store.getInt("Seed", 0);
  return s;
}

TEST(SaveDurability, KilledAtRandomMomentsTheStoreOpensWholeAndKeepsEveryFlushedWrite) {
  const int kills = killCount();
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE(fmt::format("seed {}", seed));
  platform::tests::TempDir dir;
  const fs::path data = dir / "data";

  int durable = 0;  // the last counter whose flush the game had finished
  int midFlush = 0;  // kills that left a temporary file: the game was writing when it died
  int duringStart = 0;
  // A game gone mid-line must not take the test down with it.
  std::signal(SIGPIPE, SIG_IGN);
  for (int round = 0; round < kills; ++round) {
    GameProcess game(data);
    // One in ten kills lands while the game starts (reading the store); the rest at a random moment
    // of the first 20 ms of saving, which is some tens of frames, each with a save.
    const bool atStart = random() % 10 == 0;
    const auto delay = std::chrono::microseconds(atStart ? random() % 150'000 : random() % 20'000);
    std::atomic<bool> upNow{false};
    std::thread killer([&] {
      const auto spawned = Clock::now();
      if (!atStart)
        while (!upNow) std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::this_thread::sleep_until((atStart ? spawned : Clock::now()) + delay);
      game.signalKill();
    });
    int sent = durable;
    while (true) {
      // Three keys in one frame, whose end hands them to the saving thread; the reply comes only once
      // that save has finished.
      ++sent;
      const std::string lines = fmt::format("prefs set Counter {0}\nprefs set Echo {0}\nprefs set Negated {1}\n"
                                            "prefs set Seed 7\nframes 1\nprefs save\nprefs get Counter\n",
                                            sent, -sent);
      if (!game.send(lines)) break;
      bool acknowledged = false;
      for (std::string l; !(l = game.line(Clock::now() + std::chrono::seconds(20))).empty();) {
        const auto j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_object() && j.contains("reply") && j["reply"] == "prefs") {
          ASSERT_EQ(j["value"], sent) << l;
          acknowledged = true;
          break;
        }
      }
      if (!acknowledged) break;  // the game is gone
      durable = sent;
      upNow = true;
    }
    upNow = true;
    killer.join();
    game.kill();
    duringStart += atStart;
    midFlush += fs::exists(data / "preferences.json.tmp");

    const Stored s = open(data);
    ASSERT_TRUE(s.openedCleanly) << "kill " << round << ": the store was set aside";
    ASSERT_GE(s.counter, durable) << "kill " << round << ": a flushed write was lost";
    ASSERT_LE(s.counter, sent) << "kill " << round;
    ASSERT_EQ(s.echo, s.counter) << "kill " << round << ": a torn store";
    ASSERT_EQ(s.negated, -s.counter) << "kill " << round << ": a torn store";
    if (durable > 0) {
      ASSERT_EQ(s.seed, 7) << "kill " << round;
    }
    durable = s.counter;  // the next run goes on from what is on disk
  }
  std::printf("SaveDurability: %d kills survived (%d while starting, %d with a save under way), last value %d\n",
              kills, duringStart, midFlush, durable);
  RecordProperty("kills", kills);
  RecordProperty("midFlush", midFlush);
}

}  // namespace
