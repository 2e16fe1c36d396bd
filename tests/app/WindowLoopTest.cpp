// The windowed game on machines where no window can open: it says why in one line, suggests
// --headless and exits with status 2 instead of hanging or crashing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "app/Options.h"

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

}  // namespace
}  // namespace app
