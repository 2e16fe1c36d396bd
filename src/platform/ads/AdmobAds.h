// The Admob-like ad SDK, simulated: initialisation with the app id, and the factory for its
// interstitials and banner views and the one rewarded-video object. Keeps what is on screen so
// a renderer can draw placeholders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdRequest.h"
#include "platform/ads/AdmobBannerView.h"
#include "platform/ads/AdmobInterstitial.h"
#include "platform/ads/AdmobRewardedVideo.h"

namespace platform {

class Engine;
class AdSimulation;

/// The SDK service (`engine.service<platform::AdmobAds>()`). Main thread only.
class AdmobAds {
public:
  static constexpr const char* network = "Admob";

  /// Shows its placeholders on the canvas overlay while it exists.
  explicit AdmobAds(Engine& engine);
  ~AdmobAds();
  AdmobAds(const AdmobAds&) = delete;
  AdmobAds& operator=(const AdmobAds&) = delete;

  /// Starts the SDK for `appId` (reported as initialize). Calling it again reports again.
  void initialize(const std::string& appId);
  bool initialized() const { return initialized_; }

  /// A new interstitial for `adUnitId`; nothing is loaded yet.
  std::shared_ptr<AdmobInterstitial> createInterstitial(std::string adUnitId);
  /// A new, hidden banner view for `adUnitId`; nothing is loaded yet.
  std::shared_ptr<AdmobBannerView> createBannerView(std::string adUnitId, AdSize size, AdPosition position);
  /// The SDK's single rewarded-video object, owned by the service.
  AdmobRewardedVideo& rewardedVideo() { return rewarded_; }

  /// What is on screen now: open interstitials and visible banner views (live ones only).
  struct Screen {
    std::vector<std::shared_ptr<AdmobInterstitial>> interstitials;
    std::vector<std::shared_ptr<AdmobBannerView>> banners;
    bool rewardedPlaying = false;
  };
  Screen onScreen() const;

  Engine& engine() { return engine_; }
  AdSimulation& simulation();

private:
  Engine& engine_;
  int overlaySource_ = 0;
  bool initialized_ = false;
  std::vector<std::weak_ptr<AdmobInterstitial>> interstitials_;
  std::vector<std::weak_ptr<AdmobBannerView>> banners_;
  AdmobRewardedVideo rewarded_;
};

}  // namespace platform
