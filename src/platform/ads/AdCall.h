// One call that the game made to an ad SDK, as the simulated networks report it to listeners.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

/// `call` is one of initialize, interstitial.load, interstitial.show, banner.load, banner.show,
/// banner.hide, bigbanner.load, bigbanner.show, bigbanner.hide, rewarded.load, rewarded.show.
/// `network` is "Admob" or "Kestrel"; `unit` the ad unit id or placement; `extras` only on loads.
struct AdCall {
  std::string call;
  std::string network;
  std::string unit;
  std::optional<std::map<std::string, std::string>> extras;
};

}  // namespace platform
