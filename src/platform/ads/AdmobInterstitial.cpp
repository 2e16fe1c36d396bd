/*
 * Takes an interstitial from load to show to close, asking the simulation for readiness each time
 * and reporting loads and successful shows.
 */
#include "platform/ads/AdmobInterstitial.h"

#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"

namespace platform {

AdmobInterstitial::AdmobInterstitial(AdmobAds& sdk, std::string adUnitId) : sdk_(sdk), adUnitId_(std::move(adUnitId)) {}

void AdmobInterstitial::loadAd(const AdRequest& request) {
  AdSimulation& sim = sdk_.simulation();
  requested_ = true;
  loadedAt_ = sim.now();
  sim.report("interstitial.load", AdmobAds::network, adUnitId_, request.extras());
}

bool AdmobInterstitial::isLoaded() const {
  return requested_ && sdk_.simulation().ready(AdmobAds::network, "interstitial", loadedAt_);
}

void AdmobInterstitial::show() {
  if (!isLoaded()) return;
  requested_ = false;  // an interstitial is shown once; it needs a new load to show again
  open_ = true;
  sdk_.simulation().report("interstitial.show", AdmobAds::network, adUnitId_);
}

// Only the open flag is cleared, so an ad loaded while this one was on screen is still waiting
// afterwards.
void AdmobInterstitial::close() { open_ = false; }

}  // namespace platform
