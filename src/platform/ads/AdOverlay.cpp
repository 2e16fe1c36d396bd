/*
 * Builds the placeholder panels for simulated ads and ties each close button to its ad. The two
 * addPanels() overloads read what one SDK is showing now and append to the list, while adPanels()
 * gets the combined list from the canvas overlay. Panels hold callbacks into the services, so they
 * are meant for immediate use.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"
#include "platform/core/Engine.h"

namespace platform {

namespace {
constexpr float W = UiRect::referenceWidth;
constexpr float H = UiRect::referenceHeight;
constexpr float closeSize = 56.0f;

// The close button is a 56-pixel square set 12 pixels in from the top right corner, so its left
// edge is at W - 68.
AdPanel fullScreen(std::string label, std::function<void()> close) {
  AdPanel p;
  p.rect = {0, 0, W, H};
  p.label = std::move(label);
  p.fullScreen = true;
  p.closeRect = {W - closeSize - 12.0f, H - closeSize - 12.0f, closeSize, closeSize};
  p.close = std::move(close);
  return p;
}
}  // namespace

// The origin is bottom left: a 320 x 50 banner at TopRight starts at (W - 320, H - 50). Center and
// unknown values share the centred result at the end.
UiRect::Rect bannerRect(int position, float width, float height) {
  switch (static_cast<AdPosition>(position)) {
    case AdPosition::Top: return {(W - width) * 0.5f, H - height, width, height};
    case AdPosition::Bottom: return {(W - width) * 0.5f, 0, width, height};
    case AdPosition::TopLeft: return {0, H - height, width, height};
    case AdPosition::TopRight: return {W - width, H - height, width, height};
    case AdPosition::BottomLeft: return {0, 0, width, height};
    case AdPosition::BottomRight: return {W - width, 0, width, height};
    case AdPosition::Center: break;
  }
  return {(W - width) * 0.5f, (H - height) * 0.5f, width, height};
}

void addPanels(AdmobAds& admob, std::vector<AdPanel>& out) {
  const AdmobAds::Screen screen = admob.onScreen();
  for (const auto& banner : screen.banners) {
    if (!banner->isVisible() || !banner->isFilled()) continue;
    AdPanel p;
    p.rect = bannerRect(static_cast<int>(banner->position()), static_cast<float>(banner->width()), static_cast<float>(banner->height()));
    p.label = banner->size() == AdSize::Banner ? "Admob banner" : "Admob big banner";
    out.push_back(std::move(p));
  }
  for (const auto& ad : screen.interstitials) {
    if (!ad->isOpen()) continue;
    // A weak pointer keeps the panel from prolonging the ad's life; closing an ad that has gone
    // does nothing.
    std::weak_ptr<AdmobInterstitial> weak = ad;
    out.push_back(fullScreen("Admob interstitial", [weak] {
      if (auto a = weak.lock()) a->close();
    }));
  }
  if (screen.rewardedPlaying) {
    AdmobRewardedVideo* video = &admob.rewardedVideo();
    out.push_back(fullScreen("Admob rewarded video", [video] { video->close(); }));
  }
}

void addPanels(KestrelAds& kestrel, std::vector<AdPanel>& out) {
  if (kestrel.showing().empty()) return;
  // The callback holds a plain pointer, so it must not be called once the service is destroyed.
  KestrelAds* k = &kestrel;
  out.push_back(fullScreen("Kestrel " + kestrel.showing(), [k] { k->close(); }));
}

std::vector<AdPanel> adPanels(Engine& engine) {
  // Called for their effect: asking for a service creates it, and its panels reach the overlay
  // only while it exists.
  engine.service<AdmobAds>();
  engine.service<KestrelAds>();
  return engine.service<CanvasOverlay>().panels();
}

}  // namespace platform
