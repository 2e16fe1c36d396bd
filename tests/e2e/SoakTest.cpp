// Many level plays in one process, as a long session at the game would have them: from the menu
// into a level and out again by each way there is (completion and Next or Menu, failure and
// Restart, a revive at the checkpoint, the pause screen's Restart, Resume and Menu), the ten levels
// in turn. The output must hold no error line, and the heap must not grow from play to play.
// TORVANE_SOAK_PLAYS sets the number of plays (a short run by default; the labelled long run makes
// 1,000 and compares the memory at play 1,000 with play 100).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ScriptDriver.h"
#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/scene/BuildSettings.h"

namespace {

int playCount() {
  const char* text = std::getenv("TORVANE_SOAK_PLAYS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 12;
}

/// An output that keeps no lines, only the failed ones and a count of all lines.
class ErrorSink : public std::streambuf {
public:
  std::vector<std::string> errors;
  long lines = 0;

protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (c != '\n') {
      if (line_.size() < 4096) line_.push_back(static_cast<char>(c));
      return c;
    }
    ++lines;
    // An error line, or a press that did nothing (the way out it stands for was not there).
    if (line_.rfind("{\"error\"", 0) == 0 ||
        (line_.rfind("{\"reply\":\"press\"", 0) == 0 && line_.find("\"value\":\"clicked\"") == std::string::npos))
      errors.push_back(line_);
    line_.clear();
    return c;
  }

private:
  std::string line_;
};

/// Bytes of heap in use (small blocks and mapped ones): what a leak adds to, without the pages the
/// allocator keeps cached that the resident size counts.
long heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>(m.uordblks + m.hblkhd);
}

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

/// The script lines of play `n` (from 0): into level 1 + n % 10 from the menu and out by way n % 6.
std::string play(int n) {
  const int level = 1 + n % 10;
  std::string s = fmt::format("call Canvas/Mainmenu MMController.LoadLevel {0}\nwaitscene {0} 10\nframes 2\n", level);
  // The first level start of the process plays the control tutorial first.
  s += fmt::format("press Canvas/briefPanel/OK\nwait {}\n", n == 0 ? 10 : 1);
  const std::string startAgain = "frames 10\npress Canvas/briefPanel/OK\nwait 1\n";
  const std::string complete = "call @GameManagerScript GameManagerScript.LevelComplete\nwait 3\n";
  const std::string fail = "call @GameManagerScript GameManagerScript.LevelFailed\nwait 3\n";
  const std::string pause = "press Canvas/InGameUI/PauseButton\nframes 2\n";
  switch (n % 6) {
    case 0: s += complete + "press Canvas/LevelCompleteP/Next\n"; break;
    case 1: s += complete + "press Canvas/LevelCompleteP/Menu\n"; break;
    case 2: s += fail + "press Canvas/LevelFailedP/Restart\n" + startAgain + complete + "press Canvas/LevelCompleteP/Menu\n"; break;
    case 3:
      s += "trigger enter #Checkpoint1 #Vehicle0\n" + fail + "press Canvas/LevelFailedP/Revive\n" + startAgain + pause +
           "press Canvas/PausePanel/Menu\n";
      break;
    case 4: s += pause + "press Canvas/PausePanel/Restart\n" + startAgain + fail + "press Canvas/LevelFailedP/Menu\n"; break;
    case 5: s += pause + "press Canvas/PausePanel/Resume\nwait 1\n" + pause + "press Canvas/PausePanel/Menu\n"; break;
  }
  return s + "waitscene NewMainMenu 8\nframes 5\n";
}

TEST(Soak, ManyLevelPlaysInOneProcessPrintNoErrorAndKeepTheHeapFlat) {
  const int plays = playCount();
  platform::tests::TestEngine run({.types = &app::gameTypes(),
                                   .build = platform::BuildSettings::load(TORVANE_TEST_DIR "/../content"),
                                   .keepLog = false});
  ErrorSink sink;
  std::ostream out(&sink);
  app::ScriptDriver driver(run.engine(), run.clock(), out);
  ASSERT_TRUE(driver.openFirstScene("NewMainMenu"));
  int line = 0;
  const auto runLines = [&](const std::string& text) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) driver.runLine(l, ++line);
  };
  // Ads never fill, so that no full-screen ad waits to be closed between the screens.
  runLines("press Canvas/Consent/ConsentDialog/Window/No\nfill Admob interstitial off\nfill Kestrel interstitial off\nwait 5.1\n");

  long heapAt100 = 0, residentAt100 = 0;
  for (int n = 0; n < plays; ++n) {
    runLines(play(n));
    ASSERT_TRUE(sink.errors.empty()) << "play " << n << ": " << sink.errors.front();
    ASSERT_EQ(run.engine().scenes().activeName(), "NewMainMenu") << "play " << n;
    if (n + 1 == 100) {
      heapAt100 = heapInUse();
      residentAt100 = residentBytes();
    }
  }
  const long heapAtEnd = heapInUse();
  const long residentAtEnd = residentBytes();
  std::printf("Soak: %d plays, %ld lines, heap in use %.2f MB and resident %.2f MB at play %d", plays, sink.lines,
              heapAtEnd / 1048576.0, residentAtEnd / 1048576.0, plays);
  if (plays >= 100) std::printf(" (%.2f MB and %.2f MB at play 100)", heapAt100 / 1048576.0, residentAt100 / 1048576.0);
  std::printf("\n");
  if (plays >= 200) {
    EXPECT_LE(heapAtEnd - heapAt100, 2L * 1024 * 1024) << "the heap grows from play to play";
  }
  driver.quitGame();
  EXPECT_TRUE(sink.errors.empty());
}

}  // namespace
