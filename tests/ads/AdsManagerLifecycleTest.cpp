// The manager's life: the first one survives scene loads and keeps its rotation; copies that later
// scenes bring destroy themselves. The scene helper AdsCall hands its numbers to that one manager.
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "ads/AdsCall.h"

namespace ads::tests {
namespace {

// The copy carries the app id `app-2`, so reading `app-1` after each load proves that the original
// survived, not merely that one manager is left. The request before the loads moves the call index
// from 0 to 1, a value a fresh manager would not have.
TEST(AdsManagerLifecycle, FirstManagerSurvivesAndLaterCopiesAreDestroyed) {
  AdsWorld w;
  AdsManager* first = &w.manager();
  w.placement(1).interstitialAds = {Net::Applovin, Net::Ironsource};
  w.manager().ShowInterstitial(1);
  ASSERT_EQ(w.placement(1).interstitialAdCallIndex, 1);

  w.engine().scenes().addScene("2", {{"objects", {managerObject(1, "AdsManagerCopy", "app-2")}}});
  for (const char* scene : {"2", "1"}) {
    ASSERT_TRUE(w.engine().scenes().load(std::string_view(scene)));
    // Gives the loaded scene time to start its copy and the copy time to remove itself before the
    // managers are counted.
    w.frames(2);
    SCOPED_TRACE(scene);
    EXPECT_EQ(AdsManager::statics(w.engine()).Instance.get(), first);
    EXPECT_EQ(w.manager().AdmobAppId, "app-1");
    EXPECT_EQ(w.engine().findAllByType<AdsManager>().size(), 1u);
    EXPECT_EQ(w.engine().findByName("AdsManagerCopy"), nullptr);
    EXPECT_NE(w.engine().findByName("AdsManager"), nullptr);
    EXPECT_EQ(w.placement(1).interstitialAdCallIndex, 1) << "the rotation goes on across scenes";
  }
}

// The block must outlast the load and still expire. Six frames are 0.1 s, so it holds; thirty more
// bring the total to 0.6 s, past the half second. A timer that died with the old scene would leave
// `adfail` set for good.
TEST(AdsManagerLifecycle, BlockSequenceSurvivesASceneLoad) {
  AdsWorld w;
  w.placement(3).interstitialAds = {Net::Ironsource};
  w.manager().ShowInterstitial(3);
  w.engine().scenes().addScene("2", {{"objects", nlohmann::json::array()}});
  w.engine().scenes().load(std::string_view("2"));
  w.frames(6);
  EXPECT_TRUE(w.manager().adfail);
  w.frames(30);
  EXPECT_FALSE(w.manager().adfail);
}

// Each call uses a different placement, configured only for its own kind of ad, so a number passed
// to the wrong operation would change the reported calls.
TEST(AdsCallTest, PassesItsNumberToThePersistentManager) {
  AdsWorld w;
  w.placement(4).interstitialAds = {Net::Kestrel};
  w.placement(9).bigBannerAd = AdsManager::AdPlaceholder::BigBannerAdNetwork::Admob;
  w.placement(2).bannerAd = AdsManager::AdPlaceholder::BannerAdNetwork::Admob;
  w.manager().Initialize(true);
  w.calls.clear();
  auto& call = w.engine().createObject("Button").addComponent<AdsCall>();

  call.Addscall(4);
  call.BigBannerCall(9);
  call.AddsBanner(2);
  EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Kestrel interstitial.show", "Admob bigbanner.load", "Admob bigbanner.show",
                                                     "Admob banner.load", "Admob banner.show"}));
}

// A scene button may be pressed when no manager exists, so each operation has to tolerate its
// absence.
TEST(AdsCallTest, WithoutAManagerDoesNothing) {
  AdsWorld w(nlohmann::json::object(), /*withManager=*/false);
  auto& call = w.engine().createObject("Button").addComponent<AdsCall>();
  call.Addscall(1);
  call.AddsBanner(1);
  call.BigBannerCall(9);
  EXPECT_EQ(w.takeCalls(), std::vector<std::string>{});
}

// Scene events reach the manager's operations by name through the type registry.
TEST(AdsManagerLifecycle, OperationsAreRegisteredByName) {
  // Renaming an operation in the registration breaks scene events that use the old name, and this
  // list catches it.
  const platform::TypeInfo* info = adsTypes().find("AdsManager");
  ASSERT_NE(info, nullptr);
  for (const char* op : {"Initialize", "ShowInterstitial", "ShowRewardedVideo", "ShowBanner", "HideBanner", "ShowBigBanner",
                         "HideBigBanner", "onAppLovinEventReceived"}) {
    // The operations are scanned one by one, and the failure message names the missing one.
    bool found = false;
    for (const auto& o : info->operations) found = found || o.name == op;
    EXPECT_TRUE(found) << op;
  }
  ASSERT_NE(adsTypes().find("AdsCall"), nullptr);
}

}  // namespace
}  // namespace ads::tests
