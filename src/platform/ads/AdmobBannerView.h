// A banner view of the Admob-like SDK: a standard banner or a medium rectangle (the game's big
// banner) at a fixed place on the screen, loaded with a request and shown or hidden.
#pragma once

#include <string>

#include "platform/ads/AdRequest.h"

namespace platform {

class AdmobAds;

/// Banner sizes: the standard banner (320 x 50) and the medium rectangle (300 x 250).
enum class AdSize { Banner, MediumRectangle };
/// Where a banner view sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// One banner view. Made by `AdmobAds::createBannerView`, shared by the game and the service (which
/// watches it for the screen); must not outlive the engine. Calls are reported as "banner.*" for
/// the standard size and "bigbanner.*" for the medium rectangle.
class AdmobBannerView {
public:
  AdmobBannerView(AdmobAds& sdk, std::string adUnitId, AdSize size, AdPosition position);

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  /// Width and height in reference-screen pixels.
  int width() const { return size_ == AdSize::Banner ? 320 : 300; }
  int height() const { return size_ == AdSize::Banner ? 50 : 250; }

  /// Loads a fresh ad with `request`'s extras (reported as a load).
  void loadAd(const AdRequest& request);
  /// Makes the view visible (reported as a show); it shows its ad once the load has filled.
  void show();
  /// Hides the view (reported as a hide).
  void hide();
  /// True between `show` and `hide`.
  bool isVisible() const { return visible_; }
  /// True when a load has filled under the network's fill policy.
  bool isFilled() const;

private:
  const char* kind() const { return size_ == AdSize::Banner ? "banner" : "bigbanner"; }

  AdmobAds& sdk_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool requested_ = false;
  double loadedAt_ = 0.0;
  bool visible_ = false;
};

}  // namespace platform
