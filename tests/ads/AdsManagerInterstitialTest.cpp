// Interstitials: rotation through a placement's networks, one fail-over to the stand-by network,
// the 0.5 s block against cascades, and the networks without an SDK.
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace ads::tests {
namespace {

using Calls = std::vector<std::string>;

struct RotationCase {
  const char* name;
  bool admobFills;
  bool kestrelFills;
  std::vector<Calls> perCall;  // what each of four successive requests reports
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class RotationTest : public ::testing::TestWithParam<RotationCase> {};

// Placement 1 serves Admob and Kestrel in turn with Kestrel standing by; the turn moves on with
// every request, whatever each network had ready.
TEST_P(RotationTest, AlternatesBetweenTheTwoNetworks) {
  const RotationCase& c = GetParam();
  AdsWorld w;
  w.placement(1).interstitialAds = {Net::Admob, Net::Kestrel};
  w.placement(1).interstitialFailAd = Net::Kestrel;
  w.sim().setFill("Admob", "interstitial", c.admobFills);
  w.sim().setFill("Kestrel", "interstitial", c.kestrelFills);
  w.manager().Initialize(true);
  w.takeCalls();

  for (std::size_t i = 0; i < c.perCall.size(); ++i) {
    w.manager().ShowInterstitial(1);
    EXPECT_EQ(w.takeCalls(), c.perCall[i]) << "request " << i + 1;
    EXPECT_EQ(w.placement(1).interstitialAdCallIndex, i % 2 == 0 ? 1 : 0) << "request " << i + 1;
    w.closeAds();
    w.settle();
  }
}

const Calls admobShow{"Admob interstitial.show"};
const Calls kestrelShow{"Kestrel interstitial.show"};
const Calls admobReloadThenKestrel{"Admob interstitial.load", "Kestrel interstitial.show"};
const Calls admobReload{"Admob interstitial.load"};

INSTANTIATE_TEST_SUITE_P(
    Fills, RotationTest,
    ::testing::Values(
        // A shown Admob interstitial is not reloaded, so its next turn reloads and falls over.
        RotationCase{"BothFill", true, true, {admobShow, kestrelShow, admobReloadThenKestrel, kestrelShow}},
        RotationCase{"OnlyKestrelFills", false, true, {admobReloadThenKestrel, kestrelShow, admobReloadThenKestrel, kestrelShow}},
        RotationCase{"OnlyAdmobFills", true, false, {admobShow, {}, admobReload, {}}},
        RotationCase{"NeitherFills", false, false, {admobReload, {}, admobReload, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManagerInterstitial, FailOverShowsTheStandByAdAndClearsTheBlock) {
  AdsWorld w;
  w.placement(2).interstitialAds = {Net::Admob};
  w.placement(2).interstitialFailAd = Net::Kestrel;
  w.sim().setFill("Admob", "interstitial", false);
  w.manager().Initialize(false);
  w.calls.clear();

  w.manager().ShowInterstitial(2);

  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_EQ(w.calls[0].call, "interstitial.load");
  EXPECT_EQ(w.calls[0].unit, "inter-1");
  EXPECT_EQ(w.calls[1].call, "interstitial.show");
  EXPECT_EQ(w.calls[1].network, "Kestrel");
  EXPECT_EQ(w.calls[1].unit, platform::KestrelAds::defaultPlacement);
  EXPECT_FALSE(w.manager().adfail);
}

// Within the block, any placement's request shows only what its chosen network has ready.
TEST(AdsManagerInterstitial, BlockStopsFailOverAndReloadAtEveryPlacement) {
  AdsWorld w;
  w.placement(3).interstitialAds = {Net::Admob};
  w.placement(3).interstitialFailAd = Net::Kestrel;
  w.placement(4).interstitialAds = {Net::Kestrel};
  w.placement(4).interstitialFailAd = Net::Admob;
  w.sim().setFill("Admob", "interstitial", false);
  w.sim().setFill("Kestrel", "interstitial", false);
  w.manager().Initialize(true);
  w.takeCalls();

  w.manager().ShowInterstitial(3);
  EXPECT_EQ(w.takeCalls(), Calls{"Admob interstitial.load"});
  EXPECT_TRUE(w.manager().adfail);

  w.frames(6);  // 0.1 s
  w.manager().ShowInterstitial(4);
  EXPECT_EQ(w.takeCalls(), Calls{});  // no Kestrel start-up, no Admob reload or show

  w.sim().setFill("Kestrel", "interstitial", true);
  w.manager().ShowInterstitial(4);
  EXPECT_EQ(w.takeCalls(), Calls{"Kestrel interstitial.show"});
  EXPECT_FALSE(w.manager().adfail) << "a successful show clears the block at once";
}

TEST(AdsManagerInterstitial, BlockClearsAfterHalfASecondOfGameTime) {
  AdsWorld w;
  w.placement(3).interstitialAds = {Net::Ironsource};
  w.manager().ShowInterstitial(3);
  ASSERT_TRUE(w.manager().adfail);
  w.frames(27);  // 0.45 s
  EXPECT_TRUE(w.manager().adfail);
  w.frames(4);
  EXPECT_FALSE(w.manager().adfail);
}

// The pause, completion and failure screens stop game time before they ask for an ad.
TEST(AdsManagerInterstitial, BlockStaysWhileGameTimeIsStopped) {
  AdsWorld w;
  w.placement(4).interstitialAds = {Net::Ironsource};
  w.engine().time().setTimeScale(0);
  w.manager().ShowInterstitial(4);
  w.frames(180);
  EXPECT_TRUE(w.manager().adfail);
  w.engine().time().setTimeScale(1);
  w.frames(31);
  EXPECT_FALSE(w.manager().adfail);
}

struct HandOverCase {
  const char* name;
  Net standBy;
  Calls expected;
  bool blockAfter;
  std::vector<std::string> log;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class IronsourceTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(IronsourceTest, AlwaysHandsTheRequestToTheStandBy) {
  const HandOverCase& c = GetParam();
  AdsWorld w;
  w.placement(5).interstitialAds = {Net::Ironsource};
  w.placement(5).interstitialFailAd = c.standBy;
  w.manager().Initialize(true);
  w.frames(2);
  w.takeCalls();
  w.takeLog();

  w.manager().ShowInterstitial(5);

  EXPECT_EQ(w.takeCalls(), c.expected);
  EXPECT_EQ(w.manager().adfail, c.blockAfter);
  EXPECT_EQ(w.takeLog(), c.log);
  EXPECT_EQ(w.placement(5).interstitialAdCallIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(
    StandBy, IronsourceTest,
    ::testing::Values(HandOverCase{"Admob", Net::Admob, {"Admob interstitial.show"}, false, {}},
                      HandOverCase{"Kestrel", Net::Kestrel, {"Kestrel interstitial.show"}, false, {}},
                      // The stand-by runs under the block, so Applovin and Ironsource do nothing.
                      HandOverCase{"Applovin", Net::Applovin, {}, true, {}},
                      HandOverCase{"Ironsource", Net::Ironsource, {}, true, {}},
                      HandOverCase{"None", Net::None, {}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManagerInterstitial, ApplovinShowsNothingLogsAndBlocks) {
  AdsWorld w;
  w.placement(1).interstitialAds = {Net::Applovin};
  w.placement(1).interstitialFailAd = Net::Kestrel;
  w.manager().Initialize(true);
  w.frames(2);  // the rewarded video's "loaded" event comes in a later frame
  w.takeCalls();
  w.takeLog();

  w.manager().ShowInterstitial(1);
  EXPECT_EQ(w.takeCalls(), Calls{}) << "no stand-by network is called";
  EXPECT_EQ(w.takeLog(), std::vector<std::string>{"Fail_Applovin"});
  EXPECT_TRUE(w.manager().adfail);

  w.manager().ShowInterstitial(1);  // still blocked
  EXPECT_EQ(w.takeLog(), std::vector<std::string>{});
  w.settle();
  w.manager().ShowInterstitial(1);
  EXPECT_EQ(w.takeLog(), std::vector<std::string>{"Fail_Applovin"});
}

TEST(AdsManagerInterstitial, ShowWithNothingReadyReportsNoShow) {
  AdsWorld w;
  w.placement(2).interstitialAds = {Net::Kestrel};
  w.placement(2).interstitialFailAd = Net::Admob;
  w.sim().setFill("Admob", "interstitial", false);
  w.sim().setFill("Kestrel", "interstitial", false);
  w.manager().Initialize(true);
  w.takeCalls();

  w.manager().ShowInterstitial(2);
  EXPECT_EQ(w.takeCalls(), Calls{});
  EXPECT_TRUE(w.admob().onScreen().interstitials.empty());
  EXPECT_TRUE(w.kestrel().showing().empty());
}

TEST(AdsManagerInterstitial, KestrelNotYetStartedIsStartedOnItsFailure) {
  AdsWorld w;
  w.placement(1).interstitialAds = {Net::Kestrel};
  w.manager().ShowInterstitial(1);  // before the consent flow's Initialize
  EXPECT_EQ(w.takeCalls(), Calls{"Kestrel initialize"});
  EXPECT_TRUE(w.kestrel().isInitialized());
  EXPECT_FALSE(w.kestrel().testMode());
}

TEST(AdsManagerInterstitial, EmptyListIgnoresTheRequest) {
  AdsWorld w;
  w.manager().Initialize(true);
  w.takeCalls();
  w.manager().ShowInterstitial(3);
  EXPECT_EQ(w.takeCalls(), Calls{});
  EXPECT_FALSE(w.manager().adfail);
  EXPECT_EQ(w.placement(3).interstitialAdCallIndex, 0);
}

// A placement number outside the designer's list is a scene-data mistake, not a crash.
TEST(AdsManagerInterstitial, PlacementOutsideTheListIsIgnoredWithALogLine) {
  AdsWorld w;
  w.takeLog();
  for (int p : {10, -1, 1000}) {
    w.manager().ShowInterstitial(p);
    EXPECT_FALSE(w.manager().ShowRewardedVideo(p));
    w.manager().ShowBigBanner(p);
  }
  EXPECT_EQ(w.takeCalls(), Calls{});
  std::vector<std::string> log = w.takeLog();
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[0], "No ad placement 10 (the list has 10)");
}

// An editor-set call index past the end of the list starts the rotation over.
TEST(AdsManagerInterstitial, CallIndexOutsideTheListStartsOver) {
  AdsWorld w;
  w.placement(1).interstitialAds = {Net::Kestrel, Net::Applovin};
  w.placement(1).interstitialAdCallIndex = 7;
  w.manager().Initialize(true);
  w.takeCalls();
  w.manager().ShowInterstitial(1);
  EXPECT_EQ(w.takeCalls(), Calls{"Kestrel interstitial.show"});
  EXPECT_EQ(w.placement(1).interstitialAdCallIndex, 1);
}

}  // namespace
}  // namespace ads::tests
