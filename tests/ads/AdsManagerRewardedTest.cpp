// Rewarded videos: the adapters' results, the rotation, and the SDK events that reach the game's
// handlers through the main-thread queue.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsWorld.h"
#include "platform/ui/CanvasOverlay.h"

namespace ads::tests {
namespace {

using Lines = std::vector<std::string>;

// `started` is the expected return value of the request and `blockAfter` the expected state of
// `adfail` right after it. The two are independent: a request can fail without raising the block.
struct RewardedCase {
  const char* name;
  std::vector<RNet> networks;
  RNet standBy;
  bool admobFills;
  bool kestrelFills;
  bool started;
  bool blockAfter;
  std::string shown;  // the network whose rewarded.show was reported, or empty
};

void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class RewardedAdapterTest : public ::testing::TestWithParam<RewardedCase> {};

// Runs one request at placement 6 and checks its result, the block, the network that showed and
// the rotation.
TEST_P(RewardedAdapterTest, StartsAVideoOnlyWhenOneIsReady) {
  const RewardedCase& c = GetParam();
  AdsWorld w;
  w.placement(6).rewardedAds = c.networks;
  w.placement(6).rewardedFailAd = c.standBy;
  w.sim().setFill("Admob", "rewarded", c.admobFills);
  w.sim().setFill("Kestrel", "rewarded", c.kestrelFills);
  w.manager().Initialize(true);
  // Lets the events of the start-up loads be delivered before the request is made.
  w.frames(2);
  w.calls.clear();

  EXPECT_EQ(w.manager().ShowRewardedVideo(6), c.started);
  EXPECT_EQ(w.manager().adfail, c.blockAfter);
  // Names are appended, not overwritten, so two videos started by one request would give a joined
  // name that matches no row.
  std::string shown;
  for (const auto& call : w.calls)
    if (call.call == "rewarded.show") shown += call.network;
  EXPECT_EQ(shown, c.shown);
  // With two networks the index moves from 0 to 1. With one it wraps back to 0, and an empty list
  // leaves it at 0.
  EXPECT_EQ(w.placement(6).rewardedAdCallIndex, c.networks.size() > 1 ? 1 : 0);
}

// When the chosen network and its stand-by both have nothing, the block stays set; a successful
// stand-by clears it. Applovin and None end the request at once: the Admob stand-by is filled in
// both rows, yet it is not asked and no block is raised.
INSTANTIATE_TEST_SUITE_P(
    Networks, RewardedAdapterTest,
    ::testing::Values(
        RewardedCase{"EmptyList", {}, RNet::Admob, true, true, false, false, ""},
        RewardedCase{"AdmobLoaded", {RNet::Admob, RNet::Kestrel}, RNet::None, true, true, true, false, "Admob"},
        RewardedCase{"AdmobFallsOverToKestrel", {RNet::Admob}, RNet::Kestrel, false, true, true, false, "Kestrel"},
        RewardedCase{"KestrelFallsOverToAdmob", {RNet::Kestrel}, RNet::Admob, true, false, true, false, "Admob"},
        RewardedCase{"NothingReady", {RNet::Admob}, RNet::Kestrel, false, false, false, true, ""},
        RewardedCase{"IronsourceHandsOver", {RNet::Ironsource}, RNet::Kestrel, true, true, true, false, "Kestrel"},
        RewardedCase{"IronsourceStandByEmpty", {RNet::Ironsource}, RNet::Admob, false, false, false, true, ""},
        RewardedCase{"Applovin", {RNet::Applovin, RNet::Admob}, RNet::Admob, true, true, false, false, ""},
        RewardedCase{"None", {RNet::None}, RNet::Admob, true, true, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Admob is both the chosen network and the stand-by, so the failure passes through it twice. Only
// the first pass may reload, which is why exactly one call is expected. The request stays free of
// extras although consent was refused.
TEST(AdsManagerRewarded, AdmobFailureReloadsWithAPlainRequestOnce) {
  AdsWorld w;
  w.placement(6).rewardedAds = {RNet::Admob};
  w.placement(6).rewardedFailAd = RNet::Admob;
  w.sim().setFill("Admob", "rewarded", false);
  w.manager().Initialize(false);
  w.calls.clear();

  EXPECT_FALSE(w.manager().ShowRewardedVideo(6));
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].call, "rewarded.load");
  EXPECT_EQ(w.calls[0].unit, "rv-1");
  EXPECT_EQ(w.calls[0].extras, (std::map<std::string, std::string>{}));
}

// The Admob video's events arrive from the SDK's side; the game hears them on the main thread in
// later frames, never inside the call that started the video.
TEST(AdsManagerRewarded, AdmobVideoEventsReachTheHandlersThroughTheMainThreadQueue) {
  AdsWorld w(nlohmann::json{{"rewardedSeconds", 0.5}, {"reward", {{"type", "coins"}, {"amount", 2.5}}}});
  w.placement(6).rewardedAds = {RNet::Admob};
  w.manager().Initialize(true);
  // Right after Initialize the loaded event is still waiting in the queue, so the count is 0 until
  // frames have run.
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "HandleRewardBasedVideoLoaded event received"), 0);
  w.frames(2);
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "HandleRewardBasedVideoLoaded event received"), 1);
  w.takeLog();

  // Started and paid at different times: opening events come within two frames, nothing at 26
  // frames (about 0.43 s), and the reward and the close by 34 frames (about 0.57 s), past the
  // video's 0.5 s.
  ASSERT_TRUE(w.manager().ShowRewardedVideo(6));
  EXPECT_EQ(w.takeLog(), Lines{}) << "handlers run only once the events are handed over";
  w.frames(2);
  EXPECT_EQ(w.takeLog(), (Lines{"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received"}));
  w.frames(24);  // 0.4 s into a 0.5 s video
  EXPECT_EQ(w.takeLog(), Lines{});
  w.frames(8);
  // The reward is reported before the close. A handler that settles the result on closing depends
  // on this order.
  EXPECT_EQ(w.takeLog(), (Lines{"Reward Given", "HandleRewardBasedVideoRewarded event received for 2.5 coins",
                                "HandleRewardBasedVideoClosed event received"}));
  auto* debug = w.engine().findByName("DebugText")->getComponent<platform::Text>();
  EXPECT_EQ(debug->text, "Reward Given");
  // Nothing reloads the video after it closed.
  EXPECT_FALSE(w.manager().rewardBasedVideo->isLoaded());
}

// Neither event needs a shown video: the first follows from the load in Initialize, the second is
// raised directly on the video object.
TEST(AdsManagerRewarded, AdmobFailedLoadAndLeavingTheAppAreLogged) {
  AdsWorld w;
  w.sim().setFill("Admob", "rewarded", false);
  w.manager().Initialize(true);
  w.frames(2);
  EXPECT_NE(std::find(w.log.begin(), w.log.end(), "HandleRewardBasedVideoFailedToLoad event received with message: No fill"),
            w.log.end());
  w.takeLog();
  w.manager().rewardBasedVideo->leaveApplication();
  w.frames(2);
  EXPECT_EQ(w.takeLog(), Lines{"HandleRewardBasedVideoLeftApplication event received"});
}

// The consent flow calls Initialize on every menu visit; the handlers must stay subscribed once, or
// one SDK event would log many lines and one video would pay many times.
TEST(AdsManagerRewarded, RepeatedInitializeKeepsOneSubscriptionAndPaysOnce) {
  // The short video and the whole amount keep the final log exact: 20 frames are about 0.33 s,
  // well beyond 0.1 s, and the amount prints as 5.
  AdsWorld w(nlohmann::json{{"rewardedSeconds", 0.1}, {"reward", {{"type", "coins"}, {"amount", 5}}}});
  w.placement(6).rewardedAds = {RNet::Admob};
  for (int visit = 0; visit < 10; ++visit) {
    w.manager().Initialize(false);
    // Delivers each visit's loaded event before the next Initialize. If every visit added a
    // handler, the ten events would log 1 + 2 + ... + 10 = 55 lines instead of 10.
    w.frames(2);
  }
  int loads = 0;
  for (const auto& c : w.calls) loads += c.network == "Admob" && c.call == "rewarded.load";
  EXPECT_EQ(loads, 10) << "every Initialize still asks for a video";
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "HandleRewardBasedVideoLoaded event received"), 10)
      << "one line per load, not one per subscription";
  // Counts the subscriptions directly, since the events not raised by a load would hide a
  // duplicate from the log check above.
  auto& events = w.manager().rewardBasedVideo->events();
  for (std::size_t n : {events.loaded.size(), events.failedToLoad.size(), events.opened.size(), events.started.size(),
                        events.closed.size(), events.rewarded.size(), events.leftApplication.size()})
    EXPECT_EQ(n, 1u);
  w.takeLog();

  ASSERT_TRUE(w.manager().ShowRewardedVideo(6));
  w.frames(20);
  EXPECT_EQ(w.takeLog(), (Lines{"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
                                "Reward Given", "HandleRewardBasedVideoRewarded event received for 5 coins",
                                "HandleRewardBasedVideoClosed event received"}));
}

// A handler left behind would be called on a destroyed manager by the next SDK event.
TEST(AdsManagerRewarded, ADestroyedManagerLeavesNoHandlerOnTheSdk) {
  AdsWorld w;
  w.manager().Initialize(true);
  w.frames(2);
  // Taken before the destruction, because the manager can't be asked for it afterwards. The video
  // object has to outlive the manager for this reference to stay valid.
  platform::AdmobRewardedVideo& video = *w.manager().rewardBasedVideo;
  ASSERT_EQ(video.events().loaded.size(), 1u);
  w.engine().destroy(w.manager().object());
  w.frames(1);
  EXPECT_EQ(video.events().loaded.size(), 0u);
  EXPECT_EQ(video.events().rewarded.size(), 0u);
}

// Kestrel reports one final result instead of a series of events. The video lasts 0.25 s, which is
// 15 frames, so 18 frames are enough for the finished result.
TEST(AdsManagerRewarded, KestrelVideoReportsItsResultThroughTheCallback) {
  AdsWorld w(nlohmann::json{{"rewardedSeconds", 0.25}});
  w.placement(6).rewardedAds = {RNet::Kestrel};
  w.manager().Initialize(true);
  w.frames(2);
  w.takeLog();
  w.calls.clear();

  ASSERT_TRUE(w.manager().ShowRewardedVideo(6));
  EXPECT_EQ(w.takeLog(), Lines{"rewardedvideo"});
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].call, "rewarded.show");
  EXPECT_EQ(w.calls[0].unit, "rewardedVideo");
  w.frames(18);
  EXPECT_EQ(w.takeLog(), (Lines{"Reward Given", "Ad Finished. Rewarding player..."}));

  // The player skips the next one.
  ASSERT_TRUE(w.manager().ShowRewardedVideo(6));
  w.kestrel().close();
  // Waits 0.5 s, twice the video's length, to show that a skipped video does not pay later.
  w.frames(30);
  EXPECT_EQ(w.takeLog(), (Lines{"rewardedvideo", "Ad Skipped"}));
}

// A screen that grants the reward hears how the video it started ended: once per video, paid only
// when the reward came, and never for a reward event without a video of the manager's own.
TEST(AdsManagerRewarded, TellsOncePerStartedVideoWhetherItPaid) {
  // `heard` lists every value the listener receives, so a second notification fails the test as
  // surely as a wrong one.
  struct Row {
    const char* name;
    RNet network;
    bool closeEarly;
    std::vector<bool> heard;
  };
  const Row rows[] = {{"Admob finished", RNet::Admob, false, {true}},
                      {"Admob closed early", RNet::Admob, true, {false}},
                      {"Kestrel finished", RNet::Kestrel, false, {true}},
                      {"Kestrel skipped", RNet::Kestrel, true, {false}}};
  for (const Row& row : rows) {
    // A new world for each row keeps the listener and any pending video of the previous row out of
    // this one.
    AdsWorld w(nlohmann::json{{"rewardedSeconds", 0.25}});
    w.placement(6).rewardedAds = {row.network};
    w.manager().Initialize(true);
    w.frames(2);
    std::vector<bool> heard;
    w.manager().rewardedVideoEnded.add([&heard](bool paid) { heard.push_back(paid); });
    ASSERT_TRUE(w.manager().ShowRewardedVideo(6)) << row.name;
    // Two frames are about 0.03 s, enough for the video to open but far short of the 0.25 s at
    // which it would pay.
    w.frames(2);
    if (row.closeEarly) {
      ASSERT_TRUE(w.engine().service<platform::CanvasOverlay>().closeTopFullScreen()) << row.name;
    }
    // Half a second covers the rest of a video that was not closed and any late result of one that
    // was.
    w.frames(30);
    // The SDK's own events for that video again, as a second subscription would deliver them.
    w.manager().HandleRewardBasedVideoRewarded(platform::AdReward{"coins", 1});
    w.manager().HandleRewardBasedVideoClosed();
    // Result 2 is Kestrel's finished result. It is sent in the Admob rows too, where it must not
    // count as another ended video.
    w.manager().AdCallbackhanler(2);
    EXPECT_EQ(heard, row.heard) << row.name;
  }
}

// Only 2 pays and writes the debug text. Values outside 0 to 2 are ignored without a log line.
TEST(AdsManagerRewarded, KestrelResultHandlerTable) {
  struct Row {
    int result;
    Lines log;
    std::string debugText;
  };
  const Row rows[] = {{0, {"Ad failed"}, ""},
                      {1, {"Ad Skipped"}, ""},
                      {2, {"Reward Given", "Ad Finished. Rewarding player..."}, "Reward Given"},
                      {3, {}, ""},
                      {-1, {}, ""}};
  for (const Row& row : rows) {
    // Built anew for each row, otherwise the text written by result 2 would still be there when
    // the rows after it expect an empty one.
    AdsWorld w;
    w.takeLog();
    w.manager().AdCallbackhanler(row.result);
    EXPECT_EQ(w.takeLog(), row.log) << "result " << row.result;
    EXPECT_EQ(w.engine().findByName("DebugText")->getComponent<platform::Text>()->text, row.debugText);
  }
}

// The debug text is optional in a scene: the callback has to look for it and carry on when it is
// gone.
TEST(AdsManagerRewarded, RewardWithoutADebugTextOnlyLogs) {
  AdsWorld w;
  w.engine().destroy(*w.engine().findByName("DebugText"));
  // Runs a frame so that the destruction has taken effect before the callback searches for the
  // text.
  w.frames(1);
  w.takeLog();
  w.manager().RewardedAdCompletedCallback();
  EXPECT_EQ(w.takeLog(), Lines{"Reward Given"});
}

// The amount is a floating-point value, since other tests pay 2.5, so 3 must be printed as "3" and
// not with trailing zeros.
TEST(AdsManagerRewarded, WholeAmountsPrintWithoutAFraction) {
  AdsWorld w(nlohmann::json{{"reward", {{"type", "gems"}, {"amount", 3}}}});
  w.placement(6).rewardedAds = {RNet::Admob};
  w.manager().Initialize(true);
  w.frames(2);
  ASSERT_TRUE(w.manager().ShowRewardedVideo(6));
  // This world sets no video length, so the reward arriving within three frames relies on a very
  // short default.
  w.frames(3);
  EXPECT_NE(std::find(w.log.begin(), w.log.end(), "HandleRewardBasedVideoRewarded event received for 3 gems"), w.log.end());
}

}  // namespace
}  // namespace ads::tests
