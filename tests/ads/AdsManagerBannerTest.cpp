// Banners and big banners: each show loads a fresh ad into the view; hides take no placement.
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace ads::tests {
namespace {

using Calls = std::vector<std::string>;
using Big = AdsManager::AdPlaceholder::BigBannerAdNetwork;
using Small = AdsManager::AdPlaceholder::BannerAdNetwork;

// Checks the unit, corner and size of the view, then that repeated shows reuse a single view.
TEST(AdsManagerBanner, BigBannerLoadsShowsAndHidesAtTheBottomRight) {
  AdsWorld w;
  w.placement(9).bigBannerAd = Big::Admob;
  w.manager().Initialize(true);
  // Initialize itself loads an interstitial and a rewarded video; clearing the calls leaves index
  // 0 for the banner's load.
  w.calls.clear();

  w.manager().ShowBigBanner(9);
  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_EQ(w.calls[0].call, "bigbanner.load");
  EXPECT_EQ(w.calls[0].unit, "big-1");
  EXPECT_EQ(w.calls[1].call, "bigbanner.show");
  auto screen = w.admob().onScreen();
  ASSERT_EQ(screen.banners.size(), 1u);
  EXPECT_EQ(screen.banners[0]->position(), platform::AdPosition::BottomRight);
  EXPECT_EQ(screen.banners[0]->width(), 300);
  EXPECT_EQ(screen.banners[0]->height(), 250);
  EXPECT_TRUE(screen.banners[0]->isFilled());

  w.manager().ShowBigBanner(9);  // every show loads a fresh ad
  EXPECT_EQ(w.takeCalls(), (Calls{"Admob bigbanner.load", "Admob bigbanner.show", "Admob bigbanner.load", "Admob bigbanner.show"}));
  // One hide is enough after two shows, because both filled the same view: the screen is empty
  // afterwards.
  w.manager().HideBigBanner();
  EXPECT_EQ(w.takeCalls(), Calls{"Admob bigbanner.hide"});
  EXPECT_TRUE(w.admob().onScreen().banners.empty());
}

// The small banner has its own unit and its own hide call, and reports load before show just as
// the big one does.
TEST(AdsManagerBanner, BannerSitsAtTheTopInTheStandardSize) {
  AdsWorld w;
  w.placement(0).bannerAd = Small::Admob;
  w.manager().Initialize(false);
  w.calls.clear();
  w.manager().ShowBanner(0);
  EXPECT_EQ(w.takeCalls(), (Calls{"Admob banner.load", "Admob banner.show"}));
  auto screen = w.admob().onScreen();
  ASSERT_EQ(screen.banners.size(), 1u);
  EXPECT_EQ(screen.banners[0]->position(), platform::AdPosition::Top);
  EXPECT_EQ(screen.banners[0]->width(), 320);
  EXPECT_EQ(screen.banners[0]->adUnitId(), "banner-1");
  w.manager().HideBanner();
  EXPECT_EQ(w.takeCalls(), Calls{"Admob banner.hide"});
}

// Covers two separate reasons for silence: no view exists before Initialize, and a placement set
// to None asks for nothing afterwards.
TEST(AdsManagerBanner, NoneShowsNothingAndHidingNothingIsHarmless) {
  AdsWorld w;
  w.manager().HideBigBanner();  // before Initialize: no views yet
  w.manager().HideBanner();
  w.manager().ShowBigBanner(9);
  EXPECT_EQ(w.takeCalls(), Calls{});

  w.manager().Initialize(true);
  // Without this the loads made by Initialize would be mistaken for calls of the two shows below.
  w.calls.clear();
  w.manager().ShowBigBanner(9);  // bigBannerAd is None
  w.manager().ShowBanner(9);
  EXPECT_EQ(w.takeCalls(), Calls{});
  // Once Initialize has run the hide does reach the SDK, although nothing was shown. This differs
  // from the same call at the top of the test, which reported nothing.
  w.manager().HideBigBanner();
  EXPECT_EQ(w.takeCalls(), Calls{"Admob bigbanner.hide"});
  EXPECT_TRUE(w.admob().onScreen().banners.empty());
}

// These calls take a network value instead of a placement number, so no placement is configured
// here. None must stay silent even though the views already exist.
TEST(AdsManagerBanner, EnumCallsShowOnlyForAdmob) {
  AdsWorld w;
  w.manager().Initialize(true);
  w.calls.clear();
  w.manager().BannerCallByEnumIndex(Small::None);
  w.manager().BigBannerCallByEnumIndex(Big::None);
  EXPECT_EQ(w.takeCalls(), Calls{});
  w.manager().BannerCallByEnumIndex(Small::Admob);
  w.manager().BigBannerCallByEnumIndex(Big::Admob);
  EXPECT_EQ(w.takeCalls(), (Calls{"Admob banner.load", "Admob banner.show", "Admob bigbanner.load", "Admob bigbanner.show"}));
}

}  // namespace
}  // namespace ads::tests
