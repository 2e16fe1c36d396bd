// SIGINT (Ctrl-C) and SIGTERM (a desktop's log-out, `kill`) ask the game to quit the way closing its
// window does: the main loop sees the request between frames, runs the quit hooks and flushes the
// preferences. A second signal while the game is still quitting ends it at once, as a player
// pressing Ctrl-C again expects.
#pragma once

namespace app {

/// Catches SIGINT and SIGTERM while it lives (leaving one that the game was started with ignored
/// alone) and puts the earlier handlers back when it goes. Only one may live at a time: the request
/// is one flag for the process.
class StopSignals {
public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  /// True once SIGINT or SIGTERM has arrived since this object was made.
  bool requested() const;
  /// The signal that asked, 0 while none has.
  int signal() const;
};

}  // namespace app
