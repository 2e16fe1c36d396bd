// The simulated ad SDKs as the game sees them: what each call reports, that a show with nothing
// ready reports nothing, and what stays on screen until the player closes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/TestEngine.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"
#include "platform/core/Engine.h"

namespace platform::tests {
namespace {

// An engine at ten frames per second whose ad calls are recorded as text. Tests drive the SDK
// services directly, step time with frames(), and compare what take() returns with the calls they
// expect.
class SdkWorld {
public:
  SdkWorld() : run_({.types = &types_, .build = adsSettings(), .fps = 10, .keepLog = false}) {
    // Each entry reads "network call unit", for example "Admob interstitial.load inter".
    sim().calls.add([this](const AdCall& c) { calls.push_back(c.network + " " + c.call + " " + c.unit); });
  }
  Engine& engine() { return run_.engine(); }
  AdmobAds& admob() { return engine().service<AdmobAds>(); }
  KestrelAds& kestrel() { return engine().service<KestrelAds>(); }
  AdSimulation& sim() { return engine().service<AdSimulation>(); }
  /// Frames of 1/10 s.
  void frames(int n) { run_.frames(n); }
  // Empties the record as it returns it, so each check sees just the calls made since the previous
  // one.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;

private:
  /// Rewarded videos of half a second.
  static BuildSettings adsSettings() {
    BuildSettings build;
    // Half a second is five frames here: two frames leave a video still playing, six take it past
    // its end.
    build.game["ads"] = {{"rewardedSeconds", 0.5}};
    return build;
  }

  // Declared before run_ because the engine holds a pointer to it and must be destroyed first. It
  // stays empty, as these tests add no components.
  TypeRegistry types_;
  TestEngine run_;
};

using Calls = std::vector<std::string>;

TEST(AdSdk, InterstitialShowsOnceAndStaysOpenUntilClosed) {
  SdkWorld w;
  auto ad = w.admob().createInterstitial("inter");
  ad->show();  // nothing loaded
  EXPECT_EQ(w.take(), Calls{});
  // The extra parameter is not part of the recorded call, which names just the unit.
  ad->loadAd(AdRequest{}.addExtra("npa", "1"));
  ad->show();
  EXPECT_EQ(w.take(), (Calls{"Admob interstitial.load inter", "Admob interstitial.show inter"}));
  EXPECT_TRUE(ad->isOpen());
  EXPECT_EQ(w.admob().onScreen().interstitials.size(), 1u);
  EXPECT_FALSE(ad->isLoaded()) << "a shown interstitial needs a new load";
  ad->show();
  EXPECT_EQ(w.take(), Calls{});
  ad->close();
  EXPECT_TRUE(w.admob().onScreen().interstitials.empty());
}

TEST(AdSdk, RewardedVideoWithNothingLoadedReportsNothing) {
  SdkWorld w;
  // With fill off the load is still reported as a call, but nothing becomes ready, so the show
  // after it reports nothing.
  w.sim().setFill("Admob", "rewarded", false);
  AdmobRewardedVideo& video = w.admob().rewardedVideo();
  std::vector<std::string> events;
  video.events().failedToLoad.add([&](const std::string& m) { events.push_back("failed " + m); });
  video.loadAd(AdRequest{}, "rv");
  video.show();
  EXPECT_EQ(w.take(), Calls{"Admob rewarded.load rv"});
  EXPECT_FALSE(video.isPlaying());
  // The failure arrives as an event, not inside loadAd, so frames must run before it can be seen.
  w.frames(2);
  EXPECT_EQ(events, Calls{"failed No fill"});
}

TEST(AdSdk, RewardedVideoClosedEarlyPaysNothing) {
  SdkWorld w;
  AdmobRewardedVideo& video = w.admob().rewardedVideo();
  std::vector<std::string> events;
  video.events().rewarded.add([&](const AdReward&) { events.push_back("rewarded"); });
  video.events().closed.add([&] { events.push_back("closed"); });
  video.loadAd(AdRequest{}, "rv");
  video.show();
  EXPECT_TRUE(w.admob().onScreen().rewardedPlaying);
  // 0.2 s into a 0.5 s video, so the close comes before the reward is earned.
  w.frames(2);
  video.close();
  // A full second, well past the point where the video would have ended, so a reward paid late
  // would be caught.
  w.frames(10);
  EXPECT_EQ(events, Calls{"closed"});
}

TEST(AdSdk, KestrelShowsOnlyWhenInitialisedAndReady) {
  SdkWorld w;
  std::vector<KestrelShowResult> results;
  auto options = [&] { return KestrelShowOptions{[&](KestrelShowResult r) { results.push_back(r); }}; };

  EXPECT_FALSE(w.kestrel().isReady());
  // Before initialize the show is not recorded as a call, yet its callback still gets a result,
  // Failed, some frames later.
  w.kestrel().show("rewardedVideo", options());
  EXPECT_EQ(w.take(), Calls{});
  w.frames(2);
  EXPECT_EQ(results, std::vector<KestrelShowResult>{KestrelShowResult::Failed});

  w.kestrel().initialize("game", false);
  ASSERT_TRUE(w.kestrel().isReady("rewardedVideo"));
  w.kestrel().show("rewardedVideo", options());
  EXPECT_FALSE(w.kestrel().isReady()) << "nothing else is ready while an ad shows";
  w.frames(6);
  EXPECT_EQ(results, (std::vector<KestrelShowResult>{KestrelShowResult::Failed, KestrelShowResult::Finished}));

  // Without arguments the default placement is shown, recorded below as an interstitial named
  // "video". It has no callback, so results does not grow.
  w.kestrel().show();
  EXPECT_EQ(w.kestrel().showing(), KestrelAds::defaultPlacement);
  w.kestrel().close();
  EXPECT_TRUE(w.kestrel().showing().empty());
  EXPECT_EQ(w.take(), (Calls{"Kestrel initialize game", "Kestrel rewarded.show rewardedVideo", "Kestrel interstitial.show video"}));
}

}  // namespace
}  // namespace platform::tests
