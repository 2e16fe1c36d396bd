#include "app/StopSignals.h"

#include <atomic>
#include <csignal>

namespace app {

namespace {

// Written by the handler, read by the main loop: a lock-free atomic is safe in a signal handler.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction previousInt {};
struct sigaction previousTerm {};

void onStop(int sig) { stopSignal.store(sig); }

void install(int sig, struct sigaction& previous) {
  // A signal that was ignored when the game started stays ignored: a shell starts a background job
  // with SIGINT ignored so that Ctrl-C at the terminal is not meant for it.
  sigaction(sig, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the first signal only asks; the default action is back for the next one, so a
  // second Ctrl-C ends a game that is stuck while quitting. SA_RESTART: reads and waits of the
  // frame go on instead of failing with EINTR.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  stopSignal.store(0);
  install(SIGINT, previousInt);
  install(SIGTERM, previousTerm);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
}

bool StopSignals::requested() const { return stopSignal.load() != 0; }

int StopSignals::signal() const { return stopSignal.load(); }

}  // namespace app
