/*
 * Tracks a banner view's load and its visibility as two independent states, reporting each change
 * to the simulation.
 */
#include "platform/ads/AdmobBannerView.h"

#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"

namespace platform {

AdmobBannerView::AdmobBannerView(AdmobAds& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : sdk_(sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void AdmobBannerView::loadAd(const AdRequest& request) {
  AdSimulation& sim = sdk_.simulation();
  requested_ = true;
  // Each load restarts the fill delay. With a delay of 2, a load at 10 fills at 12, and a reload
  // at 15 leaves the view unfilled until 17.
  loadedAt_ = sim.now();
  sim.report(std::string(kind()) + ".load", AdmobAds::network, adUnitId_, request.extras());
}

void AdmobBannerView::show() {
  visible_ = true;
  sdk_.simulation().report(std::string(kind()) + ".show", AdmobAds::network, adUnitId_);
}

void AdmobBannerView::hide() {
  visible_ = false;
  sdk_.simulation().report(std::string(kind()) + ".hide", AdmobAds::network, adUnitId_);
}

bool AdmobBannerView::isFilled() const { return requested_ && sdk_.simulation().ready(AdmobAds::network, kind(), loadedAt_); }

}  // namespace platform
