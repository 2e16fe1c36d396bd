// The game's one ad placement manager: a persistent object through which every screen shows ads by
// placement number. Each placement rotates through its own ad networks and falls over once to a
// stand-by network when the chosen one has nothing ready, with a short block against cascades.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdRequest.h"
#include "platform/base/Handle.h"
#include "platform/base/ListenerList.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/StructBuilder.h"
#include "platform/core/TypeBuilder.h"

namespace platform {
class AdmobInterstitial;
class AdmobBannerView;
class AdmobRewardedVideo;
struct AdReward;
}  // namespace platform

namespace ads {

class AdsManager : public platform::Component {
public:
  /// One placement's configuration, set in the editor; the list position is the placement number.
  struct AdPlaceholder {
    enum class AdScene : int {
      Mainmenu = 0,
      Loading1 = 1,
      Loading2 = 2,
      Pause = 3,
      Complete = 4,
      Fail = 5,
      Rewarded = 6,
      AppExit = 7,
      SelectionScene = 8
    };
    enum class InterstitialAdNetwork : int { None = 0, Admob = 1, Ironsource = 2, Kestrel = 3, Applovin = 4 };
    enum class RewardedAdNetwork : int { None = 0, Admob = 1, Kestrel = 2, Ironsource = 3, Applovin = 4 };
    enum class BannerAdNetwork : int { None = 0, Admob = 1 };
    enum class BigBannerAdNetwork : int { None = 0, Admob = 1 };

    /// Label only; lookups go by list position.
    AdScene adScene = AdScene::Mainmenu;
    /// Networks used in turn for interstitials here.
    std::vector<InterstitialAdNetwork> interstitialAds;
    /// Stand-by network for interstitials.
    InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
    /// Position in `interstitialAds` of the next call.
    int interstitialAdCallIndex = 0;
    /// Networks used in turn for rewarded videos here.
    std::vector<RewardedAdNetwork> rewardedAds;
    /// Stand-by network for rewarded videos.
    RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
    /// Position in `rewardedAds` of the next call.
    int rewardedAdCallIndex = 0;
    /// Network of this placement's banner.
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    /// Network of this placement's big banner.
    BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;

    static void reflect(platform::StructBuilder<AdPlaceholder>& s);
  };

  /// The manager's process statics (the fields the game keeps across scene loads for the run).
  struct Statics {
    /// The one live manager; null until the first manager is created.
    platform::Ref<AdsManager> Instance;
    /// The player agreed to personalised ads; set by `Initialize`.
    bool userConsent = false;
    /// The current Admob interstitial; replaced by each `RequestInterstitial`.
    std::shared_ptr<platform::AdmobInterstitial> interstitial;
    /// The Admob banner view, made by `RequestBanner`.
    std::shared_ptr<platform::AdmobBannerView> admobBanner;
    /// The Admob big banner view, made by `RequestBigBanner`.
    std::shared_ptr<platform::AdmobBannerView> admobBigBanner;
  };
  /// The statics of `engine`'s run.
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// Fail-over block: set when a network had nothing ready; cleared by `waitToCallFail` 0.5 s of
  /// scaled time later or by the next successful show.
  bool adfail = false;
  /// Per-placement configuration, indexed by placement number (at least ten entries: 9 is the big banner).
  std::vector<AdPlaceholder> adPlaceholdersList;
  std::string AdmobAppId;
  std::string AdmobInterstitialId;
  std::string AdmobBannerId;
  std::string AdmobBigBannerId;
  std::string AdmobRewardedVideoId;
  /// Game id for the engine's own ad service.
  std::string KestrelAdsId;
  /// The SDK's rewarded-video object, taken at `Initialize` (owned by the SDK service; null before).
  platform::AdmobRewardedVideo* rewardBasedVideo = nullptr;

  /// How the rewarded video that `ShowRewardedVideo` started ended: true when it paid (its reward
  /// event came), false when it was closed early, skipped or failed. Told once per started video,
  /// on the main thread; the screen that grants the reward listens here, since the show's result
  /// only says that a video started.
  platform::ListenerList<bool> rewardedVideoEnded;

  static void reflect(platform::TypeBuilder<AdsManager>& t);

  /// The first manager becomes `Instance` and survives scene loads; a later copy destroys its object.
  void onCreate() override;
  /// Unsubscribes the rewarded-video handlers from the SDK, which outlives the manager.
  void onDestroy() override;

  // --- Used by the screens and the consent flow ---

  /// Records consent and starts the networks; every call runs every step again (new interstitial
  /// and banner views, a new rewarded-video request), but the rewarded-video handlers are
  /// subscribed only once, so one SDK event logs one line and one video pays once.
  void Initialize(bool usercon);
  /// Shows an interstitial for placement `sceneIndex`, rotating its networks; a placement number
  /// outside the list is ignored with a log line.
  void ShowInterstitial(int sceneIndex);
  /// Starts a rewarded video for the placement; true only when a video was started.
  bool ShowRewardedVideo(int sceneIndex);
  /// Shows the placement's banner, loading a fresh ad into it.
  void ShowBanner(int sceneIndex);
  /// Hides the banner if it exists.
  void HideBanner();
  /// Shows the placement's big banner, loading a fresh ad into it.
  void ShowBigBanner(int sceneIndex);
  /// Hides the big banner if it exists.
  void HideBigBanner();
  /// A text event of the Applovin network; only logs. A malformed reward amount is logged and ignored.
  void onAppLovinEventReceived(std::string ev);

  // --- Internal steps (public so the SDK callbacks and tests can reach them) ---

  void CallInterstitialAd(int sceneIndex, bool isFailCall);
  void InterstitialCallByEnumIndex(AdPlaceholder::InterstitialAdNetwork adIndex, int sceneIndex);
  bool CallRewardedAd(int sceneIndex, bool isFailCall);
  bool RewardedCallByEnumIndex(AdPlaceholder::RewardedAdNetwork adIndex, int sceneIndex);
  void BannerCallByEnumIndex(AdPlaceholder::BannerAdNetwork adIndex);
  void BigBannerCallByEnumIndex(AdPlaceholder::BigBannerAdNetwork adIndex);

  void ShowAdmobInterstitial(int sceneIndex);
  void ShowIronsourceInterstitial(int sceneIndex);
  void ShowKestrelAd(int sceneIndex);
  void ShowApplovinAd(int sceneIndex);
  bool ShowRewardedAdmob(int sceneIndex);
  bool ShowAdRewardedKestrel(int sceneIndex);
  bool ShowRewardedAdIronsource(int sceneIndex);
  void ShowAdmobBanner();
  void HideAdmobBanner();
  void ShowAdmobBigBanner();
  void HideAdmobBigBanner();

  void InitializeKestrelAd();
  void InitializeAdmob();
  void ApplovinInit();
  void RequestInterstitial();
  void RequestBanner();
  void RequestBigBanner();
  void RequestRewardBasedVideo();
  void RewardedEvents();
  /// A new request carrying the consent extras: "color_bg" = "9B30FF" with consent, "npa" = "1" without.
  platform::AdRequest createAdRequest();

  /// Waits 0.5 s of scaled game time, then clears `adfail`.
  platform::Sequence waitToCallFail();

  /// Result of a Kestrel show: failed 0, skipped 1, finished 2; other values do nothing.
  void AdCallbackhanler(int result);
  /// A rewarded video paid out: logs and writes "Reward Given" into the "DebugText" object's text.
  void RewardedAdCompletedCallback();

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const platform::AdReward& reward);
  void HandleRewardBasedVideoLeftApplication();

private:
  void unsubscribeRewardedEvents();
  void rewardedShowStarted();
  void rewardedShowEnded(bool paid);

  AdPlaceholder* placement(int sceneIndex);
  void block();
  void log(std::string_view line);

  // The rewarded-video object the handlers are subscribed to, and their subscription ids, so that
  // a later Initialize (every menu visit calls it) does not subscribe a second copy.
  platform::AdmobRewardedVideo* subscribedVideo_ = nullptr;
  std::vector<int> rewardedSubscriptions_;
  // A rewarded video is on screen and has not told how it ended; a second reward or close event
  // of the same video finds it cleared and pays nothing more.
  bool rewardedShowing_ = false;
};

}  // namespace ads
