#include "ads/AdsCall.h"

#include "ads/AdsManager.h"

namespace ads {

void AdsCall::reflect(platform::TypeBuilder<AdsCall>& t) {
  t.op("Addscall", &AdsCall::Addscall).op("AddsBanner", &AdsCall::AddsBanner).op("BigBannerCall", &AdsCall::BigBannerCall);
}

// A scene may be played without the start-up scene's manager (tests, a level opened directly):
// then these calls have nobody to ask and do nothing.
void AdsCall::Addscall(int ad) {
  if (AdsManager* m = AdsManager::statics(engine()).Instance.get()) m->ShowInterstitial(ad);
}

void AdsCall::AddsBanner(int ad) {
  if (AdsManager* m = AdsManager::statics(engine()).Instance.get()) m->ShowBanner(ad);
}

void AdsCall::BigBannerCall(int ad) {
  if (AdsManager* m = AdsManager::statics(engine()).Instance.get()) m->ShowBigBanner(ad);
}

}  // namespace ads
