// The consent answer in the ad requests: interstitial and banner loads carry "npa" = "1" without
// consent and "color_bg" = "9B30FF" with it; the rewarded video's request carries neither.
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace ads::tests {
namespace {

using Extras = std::map<std::string, std::string>;
const Extras nonPersonalised{{"npa", "1"}};
const Extras personalised{{"color_bg", "9B30FF"}};

// Returns the extras of the last matching call, so later requests override earlier ones. No match
// gives nullopt, which differs from an empty map: that means the call was made but carried no
// extras.
std::optional<Extras> extrasOf(const std::vector<platform::AdCall>& calls, const std::string& call) {
  std::optional<Extras> last;
  for (const auto& c : calls)
    if (c.call == call) last = c.extras;
  return last;
}

// `answers` must hold at least one entry, because the test reads its last element.
struct ConsentCase {
  const char* name;
  std::vector<bool> answers;  // Initialize calls, in order
  Extras expected;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentExtrasTest : public ::testing::TestWithParam<ConsentCase> {};

// The last answer wins. For {true, false} the interstitial is loaded twice, first with `color_bg`
// and then with `npa`, and `extrasOf` picks the second. The banners are loaded only after both
// answers, when their shows run.
TEST_P(ConsentExtrasTest, InterstitialAndBannerLoadsCarryTheAnswer) {
  const ConsentCase& c = GetParam();
  AdsWorld w;
  w.placement(9).bannerAd = AdsManager::AdPlaceholder::BannerAdNetwork::Admob;
  w.placement(9).bigBannerAd = AdsManager::AdPlaceholder::BigBannerAdNetwork::Admob;
  for (bool answer : c.answers) w.manager().Initialize(answer);
  w.manager().ShowBanner(9);
  w.manager().ShowBigBanner(9);

  EXPECT_EQ(extrasOf(w.calls, "interstitial.load"), c.expected);
  EXPECT_EQ(extrasOf(w.calls, "banner.load"), c.expected);
  EXPECT_EQ(extrasOf(w.calls, "bigbanner.load"), c.expected);
  // An empty map rather than nullopt: the video was requested, but without either consent key.
  EXPECT_EQ(extrasOf(w.calls, "rewarded.load"), Extras{});
  EXPECT_EQ(AdsManager::statics(w.engine()).userConsent, c.answers.back());
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentExtrasTest,
                         ::testing::Values(ConsentCase{"Refused", {false}, nonPersonalised},
                                           ConsentCase{"Given", {true}, personalised},
                                           ConsentCase{"GivenThenRefused", {true, false}, nonPersonalised},
                                           ConsentCase{"RefusedThenGiven", {false, true}, personalised}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request that comes before the consent flow has answered is built as without consent.
TEST(AdsManagerConsent, RequestBeforeInitializeIsNonPersonalised) {
  // Initialize is deliberately not called. The request finds no interstitial ready, so it triggers
  // a load, and that load is where the default answer becomes visible. Nothing is shown, hence the
  // nullopt for the show call.
  AdsWorld w;
  w.placement(1).interstitialAds = {Net::Admob};
  w.manager().ShowInterstitial(1);
  EXPECT_EQ(extrasOf(w.calls, "interstitial.load"), nonPersonalised);
  EXPECT_EQ(extrasOf(w.calls, "interstitial.show"), std::nullopt);
}

// Checks call order and unit ids together with the log, then repeats the start-up with the
// opposite answer.
TEST(AdsManagerConsent, InitializeStartsEveryNetworkInOrder) {
  AdsWorld w;
  w.takeLog();
  w.manager().Initialize(true);
  std::vector<std::string> reported;
  // Joined by hand to include the unit id, which the strings from `takeCalls` leave out.
  for (const auto& c : w.calls) reported.push_back(c.network + " " + c.call + " " + c.unit);
  EXPECT_EQ(reported, (std::vector<std::string>{"Kestrel initialize game-1", "Admob initialize app-1",
                                                "Admob interstitial.load inter-1", "Admob rewarded.load rv-1"}));
  EXPECT_EQ(w.takeLog(), (std::vector<std::string>{"FromAdsTrue", "ApplovinInit"}));
  ASSERT_NE(w.manager().rewardBasedVideo, nullptr);

  // A second start-up leaves the already running Kestrel service alone and starts Admob again.
  w.calls.clear();
  // Kept to prove that the second Initialize replaces the interstitial object instead of loading
  // into the old one.
  auto firstInterstitial = AdsManager::statics(w.engine()).interstitial;
  w.manager().Initialize(false);
  EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Admob initialize", "Admob interstitial.load", "Admob rewarded.load"}));
  EXPECT_NE(AdsManager::statics(w.engine()).interstitial, firstInterstitial);
  EXPECT_EQ(w.takeLog(), (std::vector<std::string>{"FromAdsFalse", "ApplovinInit"}));
}

}  // namespace
}  // namespace ads::tests
