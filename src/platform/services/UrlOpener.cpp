/*
 * Checks an address, reports it to listeners, then starts the browser as a child process without
 * waiting for it. Started pids collect in children_. Each later launch, and the destructor, reaps
 * those that have ended, so they don't linger as zombies.
 */
#include "platform/services/UrlOpener.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

extern char** environ;

namespace platform {

UrlOpener::UrlOpener(Log& log, ListenerList<const std::string&>& opened) : log_(log), opened_(opened) {}

UrlOpener::~UrlOpener() { reapFinished(); }

bool UrlOpener::acceptable(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
  // The host may not be empty: "https:///x" and "https://?x" name no place.
  const char first = url[scheme.size()];
  if (first == '/' || first == '?' || first == '#') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

bool UrlOpener::open(const std::string& url) {
  if (!acceptable(url)) {
    log_.write(fmt::format("Address \"{}\" not opened: only https addresses are opened", url));
    return false;
  }
  // Listeners hear of the address before the launch, even if the browser then fails to start.
  opened_.notify(url);
  if (!useBrowser_) return true;
  reapFinished();
  std::vector<char*> argv{program_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error number, so the message uses that and not errno.
  const int error = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    log_.write(fmt::format("Address \"{}\" not opened: {} could not be started: {}", url, program_,
                                    std::strerror(error)));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void UrlOpener::reapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, so the pid stays; ECHILD means there is no such child
    // left to wait for.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void UrlOpener::waitForBrowsers() {
  for (pid_t pid : children_) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

}  // namespace platform
