// A small world for the ad manager's tests: an engine on a virtual clock at 60 frames per second,
// an in-memory scene "1" holding an AdsManager with ten empty placements and a "DebugText" label,
// and a record of every ad call reported and every log line written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "ads/registerAds.h"
#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace ads::tests {

using Net = AdsManager::AdPlaceholder::InterstitialAdNetwork;
using RNet = AdsManager::AdPlaceholder::RewardedAdNetwork;

inline const platform::TypeRegistry& adsTypes() {
  static const platform::TypeRegistry* types = [] {
    auto* t = new platform::TypeRegistry();
    platform::registerPlatform(*t);
    registerAds(*t);
    return t;
  }();
  return *types;
}

/// The manager object of a scene: ten placements with nothing configured, and fixed ids.
inline nlohmann::json managerObject(int id, const std::string& name, const std::string& appId = "app-1") {
  nlohmann::json placements = nlohmann::json::array();
  for (int i = 0; i < 10; ++i) placements.push_back({{"adScene", i < 9 ? i : 0}});
  return {{"id", id},
          {"name", name},
          {"components",
           {{{"type", "AdsManager"},
             {"adPlaceholdersList", placements},
             {"AdmobAppId", appId},
             {"AdmobInterstitialId", "inter-1"},
             {"AdmobBannerId", "banner-1"},
             {"AdmobBigBannerId", "big-1"},
             {"AdmobRewardedVideoId", "rv-1"},
             {"KestrelAdsId", "game-1"}}}}};
}

class AdsWorld {
public:
  /// `ads` is the game's "ads" settings (fill policy, rewarded seconds).
  explicit AdsWorld(nlohmann::json ads = nlohmann::json::object(), bool withManager = true)
      : run_({.types = &adsTypes(), .build = adsSettings(std::move(ads)), .keepLog = false}) {
    engine().log().addListener([this](std::string_view line) { log.emplace_back(line); });
    engine().service<platform::AdSimulation>().calls.add([this](const platform::AdCall& c) { calls.push_back(c); });

    nlohmann::json objects = nlohmann::json::array();
    if (withManager) objects.push_back(managerObject(1, "AdsManager"));
    objects.push_back({{"id", 2}, {"name", "DebugText"}, {"components", {{{"type", "Text"}, {"text", ""}}}}});
    engine().scenes().addScene("1", {{"objects", objects}});
    engine().openFirstScene("1");
    frames(1);
  }

  platform::Engine& engine() { return run_.engine(); }
  AdsManager& manager() { return *AdsManager::statics(engine()).Instance; }
  AdsManager::AdPlaceholder& placement(int p) { return manager().adPlaceholdersList.at(static_cast<std::size_t>(p)); }
  platform::AdSimulation& sim() { return engine().service<platform::AdSimulation>(); }
  platform::AdmobAds& admob() { return engine().service<platform::AdmobAds>(); }
  platform::KestrelAds& kestrel() { return engine().service<platform::KestrelAds>(); }

  /// Runs `n` frames of 1/60 s.
  void frames(int n = 1) { run_.frames(n); }
  /// Lets a second of game time pass, long enough for any fail-over block to clear.
  void settle() { frames(60); }

  /// The player closes whatever interstitial is open.
  void closeAds() {
    if (auto& ad = AdsManager::statics(engine()).interstitial) ad->close();
    kestrel().close();
  }

  /// "Network call" for each report since the last `takeCalls`, e.g. "Admob interstitial.show".
  std::vector<std::string> takeCalls() {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.network + " " + c.call);
    calls.clear();
    return out;
  }
  /// The log lines since the last `takeLog`.
  std::vector<std::string> takeLog() { return std::exchange(log, {}); }

  std::vector<platform::AdCall> calls;
  std::vector<std::string> log;

private:
  /// Build settings whose game "ads" settings are `ads`.
  static platform::BuildSettings adsSettings(nlohmann::json ads) {
    platform::BuildSettings build;
    build.game["ads"] = std::move(ads);
    return build;
  }

  platform::tests::TestEngine run_;
};

}  // namespace ads::tests
