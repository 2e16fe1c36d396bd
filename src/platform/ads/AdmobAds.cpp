/*
 * Creates the Admob ad objects and gathers those on screen for the canvas overlay. The game owns
 * interstitials and banner views through shared pointers, while the service keeps weak ones, so
 * dropping an ad is enough to take it off the screen.
 */
#include "platform/ads/AdmobAds.h"

#include "platform/ads/AdOverlay.h"

#include "platform/ads/AdSimulation.h"
#include "platform/core/Engine.h"

namespace platform {

AdmobAds::AdmobAds(Engine& engine) : engine_(engine), rewarded_(*this) {
  overlaySource_ = engine.service<CanvasOverlay>().addSource([this](std::vector<AdPanel>& out) { addPanels(*this, out); });
}

// The overlay source captures this, so it is unregistered before the members it draws from are
// destroyed.
AdmobAds::~AdmobAds() { engine_.service<CanvasOverlay>().removeSource(overlaySource_); }

AdSimulation& AdmobAds::simulation() { return engine_.service<AdSimulation>(); }

void AdmobAds::initialize(const std::string& appId) {
  initialized_ = true;
  simulation().report("initialize", network, appId);
}

std::shared_ptr<AdmobInterstitial> AdmobAds::createInterstitial(std::string adUnitId) {
  auto ad = std::make_shared<AdmobInterstitial>(*this, std::move(adUnitId));
  // Entries of ads the game has dropped are cleared at each creation, which keeps the list from
  // growing with dead ones.
  std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
  interstitials_.push_back(ad);
  return ad;
}

std::shared_ptr<AdmobBannerView> AdmobAds::createBannerView(std::string adUnitId, AdSize size, AdPosition position) {
  auto view = std::make_shared<AdmobBannerView>(*this, std::move(adUnitId), size, position);
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(view);
  return view;
}

AdmobAds::Screen AdmobAds::onScreen() const {
  // The result holds shared pointers, so the listed ads stay alive as long as the caller keeps it.
  Screen s;
  for (const auto& w : interstitials_)
    if (auto ad = w.lock(); ad && ad->isOpen()) s.interstitials.push_back(ad);
  for (const auto& w : banners_)
    if (auto view = w.lock(); view && view->isVisible()) s.banners.push_back(view);
  s.rewardedPlaying = rewarded_.isPlaying();
  return s;
}

}  // namespace platform
