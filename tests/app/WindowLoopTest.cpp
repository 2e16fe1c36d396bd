// The windowed game on machines where no window can open: it says why in one line, suggests
// --headless and exits with status 2 instead of hanging or crashing. Where a window opens (SDL's
// offscreen driver), SIGINT and SIGTERM quit it the way closing the window does, and a timing run
// (--frames N) draws N frames, a line each, and quits.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/WindowLoop.h"
#include "app/registerPlatform.h"
#include "platform/FileHelpers.h"
#include "platform/TempDir.h"
#include "platform/core/TypeBuilder.h"
#include "platform/scene/BuildSettings.h"

namespace app {
namespace {

struct GameRun {
  int status = -1;
  std::string err;
};

// Runs the game with `env` in front; stderr is kept, stdout dropped. `timeout` stops a hang.
GameRun runGame(const std::string& env, const std::string& args = "") {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " timeout 60 " + TORVANE_BINARY + " --data-dir \"$(mktemp -d)\" " +
                          args + " 2>&1 1>/dev/null";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.err += buf.data();
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(WindowLoopTest, NoUsableVideoDriverIsOneLineAndStatus2) {
  for (const char* env : {"SDL_VIDEODRIVER=no-such-driver", "SDL_VIDEODRIVER=dummy"}) {
    const GameRun r = runGame(env);
    EXPECT_EQ(r.status, 2) << env << ": " << r.err;
    ASSERT_FALSE(r.err.empty()) << env;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << env << ": " << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << env << ": " << r.err;
  }
}

TEST(WindowLoopTest, ATimingRunPrintsALinePerFrameAndQuits) {
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 60 ") + TORVANE_BINARY +
                          " --data-dir \"$(mktemp -d)\" --windowed --frames 3 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) lines.emplace_back(buf.data());
  const int raw = pclose(p);
  ASSERT_TRUE(WIFEXITED(raw));
  ASSERT_EQ(WEXITSTATUS(raw), 0);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("{\"frame\":" + std::to_string(i + 1) + ",", 0), 0u) << lines[static_cast<std::size_t>(i)];
    EXPECT_NE(lines[static_cast<std::size_t>(i)].find("\"draw\":"), std::string::npos);
  }
}

TEST(WindowLoopTest, WindowSizeParsesWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  const Case cases[] = {{"1280x720", true, 1280, 720}, {"64X64", true, 64, 64},   {"16384x16384", true, 16384, 16384},
                        {"63x640", false, 0, 0},      {"960x", false, 0, 0},     {"x640", false, 0, 0},
                        {"-960x640", false, 0, 0},    {"+960x640", false, 0, 0}, {"960x640x2", false, 0, 0},
                        {"99999999999x640", false, 0, 0}, {"9.5x640", false, 0, 0}, {"", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    } else {
      EXPECT_EQ(w, 0) << c.text;
    }
  }
}

// Sends SIGTERM to its own process in its third frame, as a desktop logging out would; its quit
// hook stores how many frames it saw, so the test reads whether the hooks ran and the store flushed.
class SignalProbe : public platform::Component {
public:
  int seen = 0;
  void onFrame() override {
    if (++seen == 3) std::raise(SIGTERM);
  }
  void onQuit() override { engine().prefs().setInt("FramesBeforeQuit", seen); }
  static void reflect(platform::TypeBuilder<SignalProbe>&) {}
};

TEST(WindowLoopTest, SigtermQuitsTheWindowedGameWithItsQuitHooksAndFlushedPreferences) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    t->add<SignalProbe>("SignalProbe");
    return t;
  }();
  platform::tests::TempDir dir;
  std::filesystem::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["Probe"]})";
  std::ofstream(dir / "content" / "scenes" / "Probe.json")
      << R"({"objects": [{"id": 1, "name": "Probe", "components": [{"type": "SignalProbe"}]}]})";
  platform::EngineConfig config;
  config.types = types;
  config.build = platform::BuildSettings::load(dir / "content");
  config.dataDir = dir / "data";
  config.echoLog = false;
  // The default action of SIGTERM ends this test program: reaching the checks shows the game caught it.
  ASSERT_EQ(runWindowed(std::move(config), WindowSettings{320, 200, false}, ""), 0);
  const auto stored = nlohmann::json::parse(platform::tests::readFile(dir / "data" / "preferences.json"));
  EXPECT_EQ(stored.value("FramesBeforeQuit", 0), 3) << stored.dump() << ": the game quits before the next frame";
  EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the game's handler is gone once it has quit";
}

/// The real game in an offscreen window (or headless, on the system clock), its standard error read
/// through a pipe. The child starts with SIGINT and SIGTERM at their default actions, whatever this
/// test was started with.
struct RunningGame {
  pid_t pid = -1;
  int err = -1;
  platform::tests::TempDir data;

  explicit RunningGame(const char* mode) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&files, pipeFds[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const std::string dataArg = data.path().string();
    const char* argv[] = {TORVANE_BINARY, mode, "--size", "320x200", "--data-dir", dataArg.c_str(), nullptr};
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("SDL_", 0) != 0 && std::string_view(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, TORVANE_BINARY, &files, &attr, const_cast<char**>(argv), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    close(pipeFds[1]);
    err = pipeFds[0];
  }
  ~RunningGame() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (err >= 0) close(err);
  }

  /// Reads standard error until `text` appears or `seconds` pass; what was read comes back.
  std::string readUntil(const std::string& text, int seconds) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{err, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = read(err, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  /// The raw wait status, or -1 when the game is still running after `seconds`.
  int waitFor(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
};

struct SignalCase {
  const char* mode;
  int sig;
};

class QuitSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignalTest, TheGameQuitsWithStatusZero) {
  RunningGame game(GetParam().mode);
  ASSERT_GT(game.pid, 0);
  // The consent step logs this in the game's first frame: the window is open and frames run.
  const std::string started = game.readUntil("Initailizing start called", 60);
  ASSERT_NE(started.find("Initailizing start called"), std::string::npos) << started;
  ASSERT_EQ(kill(game.pid, GetParam().sig), 0);
  const int status = game.waitFor(30);
  ASSERT_NE(status, -1) << "the game was still running 30 s after the signal";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowedAndHeadless, QuitSignalTest,
                         ::testing::Values(SignalCase{"--windowed", SIGINT}, SignalCase{"--windowed", SIGTERM},
                                           SignalCase{"--headless", SIGINT}, SignalCase{"--headless", SIGTERM}),
                         [](const auto& info) {
                           return std::string(info.param.mode + 2) + (info.param.sig == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
}  // namespace app
