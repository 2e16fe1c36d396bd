// An ad request of the Admob-like SDK: what a load asks the network for, here only its text extras
// (consent flags, colours).
#pragma once

#include <map>
#include <string>

namespace platform {

/// A request for one ad load. Plain value; the SDK copies its extras into the load.
class AdRequest {
public:
  /// Adds (or replaces) the text extra `key` = `value`. Returns the request for chaining.
  AdRequest& addExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
  }
  const std::map<std::string, std::string>& extras() const { return extras_; }

private:
  std::map<std::string, std::string> extras_;
};

}  // namespace platform
