// The simulated ad network's fill policy (always, never, a delay after the load) from the game's
// settings, the run-time override, and the hand-over of SDK events to the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/TestEngine.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"
#include "platform/core/Engine.h"

namespace platform::tests {
namespace {

// An engine at ten frames per second built from the given "ads" settings. Tests ask its
// AdSimulation for a policy or load an ad through an SDK service, then step frames() and look at
// readiness and at the log.
class AdWorld {
public:
  explicit AdWorld(nlohmann::json ads)
      : run_({.types = &types_, .build = adsSettings(std::move(ads)), .fps = 10, .keepLog = false}) {
    // keepLog is off, so run_ keeps no lines itself; this listener collects those written after
    // the engine is built.
    engine().log().addListener([this](std::string_view line) { log.emplace_back(line); });
  }
  Engine& engine() { return run_.engine(); }
  AdSimulation& sim() { return engine().service<AdSimulation>(); }
  /// Frames of 1/10 s.
  void frames(int n) { run_.frames(n); }
  std::vector<std::string> log;

private:
  /// The game's "ads" settings when `ads` is not null.
  static BuildSettings adsSettings(nlohmann::json ads) {
    BuildSettings build;
    // Null leaves the "ads" key out altogether, which is how a game without ad settings is tested.
    if (!ads.is_null()) build.game["ads"] = std::move(ads);
    return build;
  }

  // Declared before run_ so that it outlives the engine pointing to it.
  TypeRegistry types_;
  TestEngine run_;
};

struct FillCase {
  const char* name;
  nlohmann::json fill;
  std::vector<bool> readyAfterTenths;  // readiness at 0.0, 0.5, 1.0, 1.5, 2.0 s after the load
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillPolicyTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPolicyTest, InterstitialIsReadyAsThePolicySays) {
  const FillCase& c = GetParam();
  AdWorld w(c.fill.is_null() ? nlohmann::json() : nlohmann::json{{"fill", c.fill}});
  // Moves the clock to 0.3 s before the load, so a delay counted from engine start instead of from
  // the load would give ready times that are too early.
  w.frames(3);
  auto ad = w.engine().service<AdmobAds>().createInterstitial("inter");
  ad->loadAd(AdRequest{});
  // Readiness is read before time moves on, so check i is at i * 0.5 s. With a delay of 1.5 the
  // checks at 0, 0.5 and 1.0 s fail and the one at i = 3, after 15 frames, is the first to pass.
  for (std::size_t i = 0; i < c.readyAfterTenths.size(); ++i) {
    EXPECT_EQ(ad->isLoaded(), c.readyAfterTenths[i]) << "at " << i * 0.5 << " s";
    w.frames(5);
  }
  EXPECT_TRUE(w.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Policies, FillPolicyTest,
                         ::testing::Values(FillCase{"Absent", nullptr, {true, true, true, true, true}},
                                           FillCase{"Always", "always", {true, true, true, true, true}},
                                           FillCase{"Never", "never", {false, false, false, false, false}},
                                           FillCase{"Delay", {{"delay", 1.5}}, {false, false, false, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdSimulation, DelayCountsRealSecondsWhileGameTimeIsStopped) {
  AdWorld w(nlohmann::json{{"fill", {{"delay", 1.0}}}});
  // Scaled time stands still from here on, so an ad whose delay used it would never become ready.
  w.engine().time().setTimeScale(0);
  auto ad = w.engine().service<AdmobAds>().createInterstitial("inter");
  ad->loadAd(AdRequest{});
  // Nine frames make 0.9 s, just short of the delay; the tenth reaches 1.0 s.
  w.frames(9);
  EXPECT_FALSE(ad->isLoaded());
  w.frames(1);
  EXPECT_TRUE(ad->isLoaded());
}

TEST(AdSimulation, NetworkAndKindSettingsNarrowTheDefault) {
  // The most specific setting wins: network and kind first, then the network's own "fill", then
  // the general "fill". Admob's banner has its own entry, its interstitial takes Admob's delay of
  // 2, and Kestrel's interstitial falls back to "never".
  AdWorld w(nlohmann::json{{"fill", "never"}, {"Admob", {{"fill", {{"delay", 2}}}, {"banner", "always"}}}, {"Kestrel", {{"rewarded", "always"}}}});
  using M = AdFillPolicy::Mode;
  EXPECT_EQ(w.sim().fill("Kestrel", "interstitial").mode, M::Never);
  EXPECT_EQ(w.sim().fill("Kestrel", "rewarded").mode, M::Always);
  EXPECT_EQ(w.sim().fill("Admob", "interstitial").mode, M::Delay);
  EXPECT_EQ(w.sim().fill("Admob", "interstitial").delaySeconds, 2.0);
  EXPECT_EQ(w.sim().fill("Admob", "banner").mode, M::Always);
}

TEST(AdSimulation, SetFillOverridesTheSettingsAndAppliesToLoadedAds) {
  AdWorld w(nlohmann::json{{"fill", {{"delay", 5}}}});
  auto ad = w.engine().service<AdmobAds>().createInterstitial("inter");
  ad->loadAd(AdRequest{});
  EXPECT_FALSE(ad->isLoaded());
  // The ad was loaded under the 5 s delay and is not loaded again, so its readiness follows the
  // policy in force when it is asked, not the one at load time.
  w.sim().setFill("Admob", "interstitial", true);
  EXPECT_TRUE(ad->isLoaded());
  w.sim().setFill("Admob", "interstitial", false);
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(w.sim().fill("Admob", "banner").mode, AdFillPolicy::Mode::Delay) << "only that network and kind";
  EXPECT_EQ(w.sim().fill("Kestrel", "interstitial").mode, AdFillPolicy::Mode::Delay);
}

TEST(AdSimulation, MalformedPolicyIsLoggedAndFillsAlways) {
  // An unknown word, a negative delay, a delay given as text, and a bare number.
  for (const nlohmann::json& bad : {nlohmann::json("sometimes"), nlohmann::json{{"delay", -1}}, nlohmann::json{{"delay", "2"}},
                                    nlohmann::json(3)}) {
    // A fresh world for each value, so the log holds the one line that value causes.
    AdWorld w(nlohmann::json{{"Kestrel", {{"interstitial", bad}}}});
    EXPECT_EQ(w.sim().fill("Kestrel", "interstitial").mode, AdFillPolicy::Mode::Always) << bad.dump();
    ASSERT_EQ(w.log.size(), 1u) << bad.dump();
    EXPECT_NE(w.log[0].find("ads.Kestrel.interstitial"), std::string::npos) << w.log[0];
  }
}

TEST(AdSimulation, EventsAreHandedToTheMainThreadAfterTheirDelay) {
  AdWorld w(nullptr);
  std::vector<std::string> ran;
  w.sim().raiseLater(0.0, [&] { ran.push_back("now"); });
  // At 0.1 s a frame, 0.35 s has passed by the fourth frame, which hands the event over; the fifth
  // runs it. So it is still absent after four frames in all and present after six.
  w.sim().raiseLater(0.35, [&] { ran.push_back("later"); });
  w.sim().raiseLater(0.0, [&] { ran.push_back("now too"); });
  EXPECT_TRUE(ran.empty()) << "never inside the raising call";
  w.frames(1);  // handed over at the end of this frame ...
  EXPECT_TRUE(ran.empty());
  w.frames(1);  // ... and run at the start of the next one
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "now too"}));
  w.frames(2);
  EXPECT_EQ(ran.size(), 2u);
  w.frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "now too", "later"}));
  EXPECT_EQ(w.sim().pendingEvents(), 0u);
}

}  // namespace
}  // namespace platform::tests
