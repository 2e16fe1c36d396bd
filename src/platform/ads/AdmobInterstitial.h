// A full-screen interstitial ad of the Admob-like SDK: made for one ad unit id, loaded with a
// request, shown once when loaded, and on screen until the player closes it.
#pragma once

#include <string>

#include "platform/ads/AdRequest.h"

namespace platform {

class AdmobAds;

/// One interstitial. Made by `AdmobAds::createInterstitial`, shared by the game and the service
/// (which only watches it for the screen); must not outlive the engine.
class AdmobInterstitial {
public:
  AdmobInterstitial(AdmobAds& sdk, std::string adUnitId);

  const std::string& adUnitId() const { return adUnitId_; }
  /// Starts a load with `request`'s extras (reported as interstitial.load); a new load replaces an
  /// ad that was waiting.
  void loadAd(const AdRequest& request);
  /// True when a load has filled under the network's fill policy and the ad has not been shown.
  bool isLoaded() const;
  /// Opens the loaded ad (reported as interstitial.show). With nothing loaded this does nothing and
  /// reports nothing: the game asks `isLoaded` first.
  void show();
  /// The player closes the open ad. Nothing happens when it is not open.
  void close();
  /// True from a successful `show` until `close`.
  bool isOpen() const { return open_; }

private:
  AdmobAds& sdk_;
  std::string adUnitId_;
  bool requested_ = false;
  double loadedAt_ = 0.0;
  bool open_ = false;
};

}  // namespace platform
