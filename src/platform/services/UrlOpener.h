// Opens web addresses in the player's system browser (store pages, the privacy policy). Only https
// addresses are accepted; the browser is started without a shell, the address as its one argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/base/ListenerList.h"
#include "platform/base/Log.h"

namespace platform {

/// Owned by the engine (`engine.urls()`) for its whole life.
class UrlOpener {
public:
  /// Writes refusals to `log` and reports every accepted address to `opened`; both must outlive it.
  UrlOpener(Log& log, ListenerList<const std::string&>& opened);
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  /// True for an address this service opens: "https://" followed by a host and printable ASCII
  /// without spaces.
  static bool acceptable(std::string_view url);

  /// Opens `url`: refused with a log line (false) when not acceptable; otherwise reported through
  /// `opened` and, when the system browser is in use, handed to the browser
  /// program. Returns false only for a refusal or a browser that could not be started (logged).
  bool open(const std::string& url);

  /// Whether accepted addresses go to a real browser. Off by default: headless and driven runs
  /// open nothing and only report; the windowed game turns it on.
  void setUseSystemBrowser(bool use) { useBrowser_ = use; }
  bool usesSystemBrowser() const { return useBrowser_; }
  /// The program started with the address (looked up on PATH); "xdg-open" unless changed.
  void setBrowserProgram(std::string program) { program_ = std::move(program); }

  /// Waits until every browser program started so far has ended (for tools and tests).
  void waitForBrowsers();

private:
  void reapFinished();

  Log& log_;
  ListenerList<const std::string&>& opened_;
  bool useBrowser_ = false;
  std::string program_ = "xdg-open";
  std::vector<pid_t> children_;
};

}  // namespace platform
