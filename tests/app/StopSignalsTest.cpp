// SIGINT and SIGTERM as the game sees them: the first one asks to quit and the process lives on to
// do so; a second one ends it at once; a signal the game was started with ignored stays ignored; the
// earlier handlers come back afterwards. Each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "app/StopSignals.h"

namespace app {
namespace {

class StopSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalsTest, TheFirstSignalAsksTheSecondEndsTheGame) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        std::signal(sig, SIG_DFL);
        StopSignals stop;
        if (stop.requested()) _exit(3);
        std::raise(sig);
        if (!stop.requested() || stop.signal() != sig) _exit(4);
        std::raise(sig);
        _exit(5);  // still alive after the second signal
      },
      ::testing::KilledBySignal(sig), "");
}

TEST_P(StopSignalsTest, AnIgnoredSignalStaysIgnored) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        std::signal(sig, SIG_IGN);
        {
          StopSignals stop;
          std::raise(sig);
          if (stop.requested()) _exit(3);
        }
        std::raise(sig);  // and still ignored once the game is done with signals
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

volatile std::sig_atomic_t earlierHandlerRan = 0;
void earlierHandler(int) { earlierHandlerRan = 1; }

TEST_P(StopSignalsTest, TheEarlierHandlerComesBack) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        std::signal(sig, earlierHandler);
        { StopSignals stop; }
        std::raise(sig);
        _exit(earlierHandlerRan ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, StopSignalsTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

}  // namespace
}  // namespace app
