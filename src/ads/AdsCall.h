// A scene helper that lets the level designer place ads from scene events (buttons, animation
// events): each operation hands its placement number to the persistent ad manager.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace ads {

class AdsCall : public platform::Component {
public:
  /// `AdsManager::Instance.ShowInterstitial(ad)`; nothing when there is no manager.
  void Addscall(int ad);
  /// `AdsManager::Instance.ShowBanner(ad)`; nothing when there is no manager.
  void AddsBanner(int ad);
  /// `AdsManager::Instance.ShowBigBanner(ad)`; nothing when there is no manager.
  void BigBannerCall(int ad);

  static void reflect(platform::TypeBuilder<AdsCall>& t);
};

}  // namespace ads
