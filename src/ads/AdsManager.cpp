/*
 * Chooses and shows ads for a placement, an index into adPlaceholdersList. Initialize stores the
 * consent answer, starts the Kestrel and Admob services and prepares the Admob ads; until then the
 * show calls find no Admob ad or banner view. An interstitial or rewarded request takes the
 * placement's current network from a rotating list, and when that network cannot show, most paths
 * raise adfail through block() and try the placement's single fallback network once. Interstitial
 * and banner objects live in the engine-wide statics, while the rewarded video is reached through
 * a pointer. The end of a rewarded show is announced through rewardedVideoEnded, at most once per
 * show.
 */
#include "ads/AdsManager.h"

#include <charconv>
#include <optional>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"
#include "platform/ui/Text.h"

namespace ads {

using Placeholder = AdsManager::AdPlaceholder;
using platform::AdmobAds;
using platform::KestrelAds;

namespace {

// Numbers in the logs read as the game has always written them: 2.5, 1, 0.25.
std::string decimalText(double value) { return fmt::format("{}", value); }

// The amount field of an Applovin reward event; nullopt unless the whole field is one finite
// decimal number (surrounding blanks and a leading '+' allowed).
std::optional<double> parseAmount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars does not accept a leading plus, so it is taken off by hand: "+2.5" is parsed as
  // "2.5", while "+" alone and "+-3" are refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a minus sign itself; after a plus only digits may follow.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text, so "2.5x" fails although from_chars reads 2.5 from it.
  // The isfinite check is needed because from_chars also accepts "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Cuts the text at each separator and keeps empty fields: "A||B" gives "A", "" and "B". The result
// has at least one field, even for empty text, so a caller may read fields[0] unchecked. The
// fields are views into the caller's text and must not outlive it.
std::vector<std::string_view> splitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

void AdsManager::AdPlaceholder::reflect(platform::StructBuilder<AdPlaceholder>& s) {
  s.field("adScene", &AdPlaceholder::adScene)
      .field("interstitialAds", &AdPlaceholder::interstitialAds)
      .field("interstitialFailAd", &AdPlaceholder::interstitialFailAd)
      .field("interstitialAdCallIndex", &AdPlaceholder::interstitialAdCallIndex)
      .field("rewardedAds", &AdPlaceholder::rewardedAds)
      .field("rewardedFailAd", &AdPlaceholder::rewardedFailAd)
      .field("rewardedAdCallIndex", &AdPlaceholder::rewardedAdCallIndex)
      .field("bannerAd", &AdPlaceholder::bannerAd)
      .field("bigBannerAd", &AdPlaceholder::bigBannerAd);
}

// The strings are the registered names and are separate from the C++ ones, so renaming a member
// does not rename its entry. Instance and userConsent are registered from Statics and are shared,
// not held per manager.
void AdsManager::reflect(platform::TypeBuilder<AdsManager>& t) {
  t.staticField("Instance", &Statics::Instance)
      .readOnly("adfail", &AdsManager::adfail)
      .staticField("userConsent", &Statics::userConsent)
      .field("adPlaceholdersList", &AdsManager::adPlaceholdersList)
      .field("AdmobAppId", &AdsManager::AdmobAppId)
      .field("AdmobInterstitialId", &AdsManager::AdmobInterstitialId)
      .field("AdmobBannerId", &AdsManager::AdmobBannerId)
      .field("AdmobBigBannerId", &AdsManager::AdmobBigBannerId)
      .field("AdmobRewardedVideoId", &AdsManager::AdmobRewardedVideoId)
      .field("KestrelAdsId", &AdsManager::KestrelAdsId)
      .op("Initialize", &AdsManager::Initialize)
      .op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .op("ShowBanner", &AdsManager::ShowBanner)
      .op("HideBanner", &AdsManager::HideBanner)
      .op("ShowBigBanner", &AdsManager::ShowBigBanner)
      .op("HideBigBanner", &AdsManager::HideBigBanner)
      .op("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived)
      .op("AdCallbackhanler", &AdsManager::AdCallbackhanler)
      .sequence("waitToCallFail", &AdsManager::waitToCallFail);
}

void AdsManager::log(std::string_view line) { engine().log().write(line); }

// Makes the first manager the shared Instance and marks its object persistent. A later copy
// destroys its own object and returns before it can replace Instance or be marked persistent.
void AdsManager::onCreate() {
  Statics& s = statics(engine());
  if (s.Instance && s.Instance.get() != this) {
    // A later scene brought its own copy; the first manager keeps serving.
    engine().destroy(object());
    return;
  }
  s.Instance = this;
  engine().markPersistent(object());
}

// The subscriptions belong to this manager, so a copy that never subscribed removes nothing here.
void AdsManager::onDestroy() { unsubscribeRewardedEvents(); }

// Turns a placement number into its entry, or logs and returns null when the number is negative or
// past the end. The pointer refers into adPlaceholdersList, so it is valid only while that list is
// not resized.
AdsManager::AdPlaceholder* AdsManager::placement(int sceneIndex) {
  if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= adPlaceholdersList.size()) {
    log(fmt::format("No ad placement {} (the list has {})", sceneIndex, adPlaceholdersList.size()));
    return nullptr;
  }
  return &adPlaceholdersList[static_cast<std::size_t>(sceneIndex)];
}

// Raises adfail and starts the sequence that lowers it again. Callers do this before trying the
// fallback network: with adfail already up, a fallback that has no ad either stops there instead
// of calling the fallback again without end.
void AdsManager::block() {
  adfail = true;
  startSequence(waitToCallFail(), "waitToCallFail");
}

// ---- start-up ----

void AdsManager::Initialize(bool usercon) {
  // Stored before any request is made, because createAdRequest reads it for the interstitial
  // loaded further down in InitializeAdmob.
  statics(engine()).userConsent = usercon;
  log(usercon ? "FromAdsTrue" : "FromAdsFalse");
  InitializeKestrelAd();
  InitializeAdmob();
  ApplovinInit();
}

// Also called again when a Kestrel ad was not ready; the isInitialized check makes that a retry
// only if the service has not started yet.
void AdsManager::InitializeKestrelAd() {
  KestrelAds& kestrel = engine().service<KestrelAds>();
  if (!kestrel.isInitialized()) kestrel.initialize(KestrelAdsId, false);
}

// Loads the interstitial and the rewarded video ahead of time, but only creates the two banner
// views, which load when shown. The handlers are subscribed before the rewarded load is requested,
// so that its loaded or failed event can reach them.
void AdsManager::InitializeAdmob() {
  AdmobAds& admob = engine().service<AdmobAds>();
  admob.initialize(AdmobAppId);
  RequestInterstitial();
  RequestBanner();
  RequestBigBanner();
  rewardBasedVideo = &admob.rewardedVideo();
  RewardedEvents();
  RequestRewardBasedVideo();
}

void AdsManager::ApplovinInit() { log("ApplovinInit"); }

// Puts a new interstitial in the shared slot in place of the previous one and starts loading it.
// It can be shown only once isLoaded() reports true, so a request made after a miss serves a later
// call.
void AdsManager::RequestInterstitial() {
  Statics& s = statics(engine());
  s.interstitial = engine().service<AdmobAds>().createInterstitial(AdmobInterstitialId);
  s.interstitial->loadAd(createAdRequest());
}

void AdsManager::RequestBanner() {
  statics(engine()).admobBanner =
      engine().service<AdmobAds>().createBannerView(AdmobBannerId, platform::AdSize::Banner, platform::AdPosition::Top);
}

void AdsManager::RequestBigBanner() {
  statics(engine()).admobBigBanner = engine().service<AdmobAds>().createBannerView(
      AdmobBigBannerId, platform::AdSize::MediumRectangle, platform::AdPosition::BottomRight);
}

void AdsManager::RequestRewardBasedVideo() {
  // Without the SDK's object (no Initialize yet) there is nothing to load into.
  if (!rewardBasedVideo) return;
  // The rewarded video is always asked for with a plain request, whatever the consent answer.
  rewardBasedVideo->loadAd(platform::AdRequest{}, AdmobRewardedVideoId);
}

// Subscribes once per video object: a repeated Initialize that gets the same object returns at
// once, since a second set of handlers would handle each event twice. If the object has changed,
// the old subscriptions are removed first.
void AdsManager::RewardedEvents() {
  if (!rewardBasedVideo || subscribedVideo_ == rewardBasedVideo) return;
  unsubscribeRewardedEvents();
  // The SDK outlives this manager; onDestroy unsubscribes, and the handlers also check the manager.
  platform::Ref<AdsManager> self(this);
  auto& ev = rewardBasedVideo->events();
  rewardedSubscriptions_ = {
      ev.loaded.add([self] {
        if (self) self->HandleRewardBasedVideoLoaded();
      }),
      ev.failedToLoad.add([self](const std::string& message) {
        if (self) self->HandleRewardBasedVideoFailedToLoad(message);
      }),
      ev.opened.add([self] {
        if (self) self->HandleRewardBasedVideoOpened();
      }),
      ev.started.add([self] {
        if (self) self->HandleRewardBasedVideoStarted();
      }),
      ev.closed.add([self] {
        if (self) self->HandleRewardBasedVideoClosed();
      }),
      ev.rewarded.add([self](const platform::AdReward& reward) {
        if (self) self->HandleRewardBasedVideoRewarded(reward);
      }),
      ev.leftApplication.add([self] {
        if (self) self->HandleRewardBasedVideoLeftApplication();
      }),
  };
  // Set only after all seven ids are stored, so a non-null subscribedVideo_ means that
  // rewardedSubscriptions_ is complete.
  subscribedVideo_ = rewardBasedVideo;
}

// Does nothing when there is no subscription, so it may be called repeatedly. The ids are matched
// to events by position alone: adding or reordering a handler in RewardedEvents needs the same
// change here, or an id is handed to the wrong event.
void AdsManager::unsubscribeRewardedEvents() {
  if (!subscribedVideo_) return;
  auto& ev = subscribedVideo_->events();
  // In the order subscribed above.
  const std::vector<int> ids = std::exchange(rewardedSubscriptions_, {});
  ev.loaded.remove(ids[0]);
  ev.failedToLoad.remove(ids[1]);
  ev.opened.remove(ids[2]);
  ev.started.remove(ids[3]);
  ev.closed.remove(ids[4]);
  ev.rewarded.remove(ids[5]);
  ev.leftApplication.remove(ids[6]);
  subscribedVideo_ = nullptr;
}

// Reads the consent answer at each request, so a change affects the next load and not ads already
// loaded. Without consent the request carries npa=1, the AdMob extra that asks for
// non-personalized ads.
platform::AdRequest AdsManager::createAdRequest() {
  platform::AdRequest request;
  if (statics(engine()).userConsent) request.addExtra("color_bg", "9B30FF");
  else request.addExtra("npa", "1");
  return request;
}

// Lowers adfail after a wait of 0.5. Until then a network without an ad neither reloads nor tries
// the fallback, though one that is ready still shows its ad and lowers adfail itself.
platform::Sequence AdsManager::waitToCallFail() {
  co_await platform::waitScaled(0.5);
  adfail = false;
}

// ---- interstitials ----

void AdsManager::ShowInterstitial(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p || p->interstitialAds.empty()) return;
  // Called before the rotation moves, because the call may first reset a bad index. With three
  // networks and index 7, it resets to 0, uses entry 0, and the step below leaves 1; from index 2
  // the step wraps to 0.
  CallInterstitialAd(sceneIndex, false);
  // Every request moves the rotation on, whether or not an ad was shown.
  int next = p->interstitialAdCallIndex + 1;
  p->interstitialAdCallIndex = next >= static_cast<int>(p->interstitialAds.size()) || next < 0 ? 0 : next;
}

// With isFailCall set, the network is the placement's interstitialFailAd, and neither the list nor
// the rotation index is touched. Otherwise the current rotation entry is used.
void AdsManager::CallInterstitialAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) return;
  Placeholder::InterstitialAdNetwork network;
  if (isFailCall) {
    network = p->interstitialFailAd;
  } else {
    if (p->interstitialAds.empty()) return;
    // An editor-set index outside the list starts the rotation over rather than reading past it.
    if (p->interstitialAdCallIndex < 0 || p->interstitialAdCallIndex >= static_cast<int>(p->interstitialAds.size()))
      p->interstitialAdCallIndex = 0;
    network = p->interstitialAds[static_cast<std::size_t>(p->interstitialAdCallIndex)];
  }
  InterstitialCallByEnumIndex(network, sceneIndex);
}

// None ends the request without showing anything and without raising adfail, so a fallback of None
// simply means no second attempt.
void AdsManager::InterstitialCallByEnumIndex(Placeholder::InterstitialAdNetwork adIndex, int sceneIndex) {
  switch (adIndex) {
    case Placeholder::InterstitialAdNetwork::Admob: ShowAdmobInterstitial(sceneIndex); break;
    case Placeholder::InterstitialAdNetwork::Ironsource: ShowIronsourceInterstitial(sceneIndex); break;
    case Placeholder::InterstitialAdNetwork::Kestrel: ShowKestrelAd(sceneIndex); break;
    case Placeholder::InterstitialAdNetwork::Applovin: ShowApplovinAd(sceneIndex); break;
    case Placeholder::InterstitialAdNetwork::None: break;
  }
}

// Shows the loaded interstitial, or on a miss raises adfail, requests a new one and tries the
// fallback. The new request is not waited for. When adfail is already up, a miss does nothing.
void AdsManager::ShowAdmobInterstitial(int sceneIndex) {
  Statics& s = statics(engine());
  if (s.interstitial && s.interstitial->isLoaded()) {
    s.interstitial->show();
    adfail = false;
  } else if (!adfail) {
    block();
    RequestInterstitial();
    CallInterstitialAd(sceneIndex, true);
  }
}

// Has no ad of its own to show and goes straight to the fallback. With Admob as fallback and an
// interstitial loaded, that one is shown and adfail is lowered again.
void AdsManager::ShowIronsourceInterstitial(int sceneIndex) {
  if (adfail) return;
  block();
  CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowKestrelAd(int sceneIndex) {
  KestrelAds& kestrel = engine().service<KestrelAds>();
  if (kestrel.isReady()) {
    kestrel.show();
    adfail = false;
  } else if (!adfail) {
    block();
    InitializeKestrelAd();
    CallInterstitialAd(sceneIndex, true);
  }
}

// Unlike the other networks, this one does not try the fallback: it raises adfail, logs and ends
// the request.
void AdsManager::ShowApplovinAd(int /*sceneIndex*/) {
  if (adfail) return;
  block();
  log("Fail_Applovin");
}

// ---- rewarded videos ----

bool AdsManager::ShowRewardedVideo(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p || p->rewardedAds.empty()) return false;
  bool result = CallRewardedAd(sceneIndex, false);
  int next = p->rewardedAdCallIndex + 1;
  p->rewardedAdCallIndex = next >= static_cast<int>(p->rewardedAds.size()) || next < 0 ? 0 : next;
  return result;
}

// The rewarded counterpart of CallInterstitialAd, passing back whether a show was started. A
// rotation index outside the list starts over at 0.
bool AdsManager::CallRewardedAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) return false;
  Placeholder::RewardedAdNetwork network;
  if (isFailCall) {
    network = p->rewardedFailAd;
  } else {
    if (p->rewardedAds.empty()) return false;
    if (p->rewardedAdCallIndex < 0 || p->rewardedAdCallIndex >= static_cast<int>(p->rewardedAds.size()))
      p->rewardedAdCallIndex = 0;
    network = p->rewardedAds[static_cast<std::size_t>(p->rewardedAdCallIndex)];
  }
  return RewardedCallByEnumIndex(network, sceneIndex);
}

bool AdsManager::RewardedCallByEnumIndex(Placeholder::RewardedAdNetwork adIndex, int sceneIndex) {
  switch (adIndex) {
    case Placeholder::RewardedAdNetwork::Admob: return ShowRewardedAdmob(sceneIndex);
    case Placeholder::RewardedAdNetwork::Kestrel: return ShowAdRewardedKestrel(sceneIndex);
    case Placeholder::RewardedAdNetwork::Ironsource: return ShowRewardedAdIronsource(sceneIndex);
    // These two report that nothing was started, without raising adfail or trying the fallback.
    case Placeholder::RewardedAdNetwork::Applovin:
    case Placeholder::RewardedAdNetwork::None: return false;
  }
  return false;
}

bool AdsManager::ShowRewardedAdmob(int sceneIndex) {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    // Marked before show(), so that an event arriving during that call already finds a show to
    // end.
    rewardedShowStarted();
    rewardBasedVideo->show();
    adfail = false;
    return true;
  }
  if (adfail) return false;
  block();
  RequestRewardBasedVideo();
  // The result is the fallback's: true if the other network had a video ready, although this one
  // had none.
  return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowAdRewardedKestrel(int sceneIndex) {
  log("rewardedvideo");
  platform::KestrelShowOptions options;
  // The callback holds a Ref and checks it, since the result may arrive after this manager is
  // gone. It takes the result to AdCallbackhanler, which ends the show.
  options.resultCallback = [self = platform::Ref<AdsManager>(this)](platform::KestrelShowResult result) {
    if (self) self->AdCallbackhanler(static_cast<int>(result));
  };
  KestrelAds& kestrel = engine().service<KestrelAds>();
  if (kestrel.isReady("rewardedVideo")) {
    rewardedShowStarted();
    kestrel.show("rewardedVideo", std::move(options));
    adfail = false;
    return true;
  }
  if (adfail) return false;
  block();
  InitializeKestrelAd();
  return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowRewardedAdIronsource(int sceneIndex) {
  if (adfail) return false;
  block();
  return CallRewardedAd(sceneIndex, true);
}

void AdsManager::rewardedShowStarted() { rewardedShowing_ = true; }

// Announces the end of a show once: the flag is cleared before listeners are notified, so a second
// ending event returns early, and a listener that starts another video from the notification does
// not have its flag wiped.
void AdsManager::rewardedShowEnded(bool paid) {
  if (!std::exchange(rewardedShowing_, false)) return;
  rewardedVideoEnded.notify(paid);
}

// Takes the result as a plain number. Failed and Skipped end the show unpaid, Finished goes
// through the reward path, and other values are ignored, leaving the show marked as running.
void AdsManager::AdCallbackhanler(int result) {
  switch (result) {
    case static_cast<int>(platform::KestrelShowResult::Failed):
      log("Ad failed");
      rewardedShowEnded(false);
      break;
    case static_cast<int>(platform::KestrelShowResult::Skipped):
      log("Ad Skipped");
      rewardedShowEnded(false);
      break;
    case static_cast<int>(platform::KestrelShowResult::Finished):
      RewardedAdCompletedCallback();
      log("Ad Finished. Rewarding player...");
      break;
    default: break;
  }
}

// The common reward path for Kestrel's Finished result and Admob's rewarded event. The on-screen
// text is optional: without a DebugText object or its Text component the reward is still
// announced.
void AdsManager::RewardedAdCompletedCallback() {
  log("Reward Given");
  if (platform::Object* debug = engine().findByName("DebugText"))
    if (auto* text = debug->getComponent<platform::Text>()) text->text = "Reward Given";
  rewardedShowEnded(true);
}

void AdsManager::HandleRewardBasedVideoLoaded() { log("HandleRewardBasedVideoLoaded event received"); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { log("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { log("HandleRewardBasedVideoStarted event received"); }

void AdsManager::HandleRewardBasedVideoClosed() {
  log("HandleRewardBasedVideoClosed event received");
  // After a finished video the reward came first and this finds nothing showing.
  rewardedShowEnded(false);
}

void AdsManager::HandleRewardBasedVideoRewarded(const platform::AdReward& reward) {
  // Ends the show as paid, so the closed event that follows cannot report it as unpaid. The amount
  // and type are only logged; listeners receive just the paid flag.
  RewardedAdCompletedCallback();
  log("HandleRewardBasedVideoRewarded event received for " + decimalText(reward.amount) + " " + reward.type);
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
  log("HandleRewardBasedVideoLeftApplication event received");
}

// ---- banners ----

void AdsManager::ShowBanner(int sceneIndex) {
  if (AdPlaceholder* p = placement(sceneIndex)) BannerCallByEnumIndex(p->bannerAd);
}

// Needs no placement number, because there is one shared view of each size.
void AdsManager::HideBanner() { HideAdmobBanner(); }

void AdsManager::ShowBigBanner(int sceneIndex) {
  if (AdPlaceholder* p = placement(sceneIndex)) BigBannerCallByEnumIndex(p->bigBannerAd);
}

void AdsManager::HideBigBanner() { HideAdmobBigBanner(); }

// Any value other than Admob shows nothing, and banners have no fallback and do not touch adfail.
void AdsManager::BannerCallByEnumIndex(Placeholder::BannerAdNetwork adIndex) {
  if (adIndex == Placeholder::BannerAdNetwork::Admob) ShowAdmobBanner();
}

void AdsManager::BigBannerCallByEnumIndex(Placeholder::BigBannerAdNetwork adIndex) {
  if (adIndex == Placeholder::BigBannerAdNetwork::Admob) ShowAdmobBigBanner();
}

// Does nothing until Initialize has created the view.
void AdsManager::ShowAdmobBanner() {
  // Each show loads a fresh ad into the view.
  if (auto& view = statics(engine()).admobBanner) {
    view->loadAd(createAdRequest());
    view->show();
  }
}

void AdsManager::HideAdmobBanner() {
  if (auto& view = statics(engine()).admobBanner) view->hide();
}

void AdsManager::ShowAdmobBigBanner() {
  if (auto& view = statics(engine()).admobBigBanner) {
    view->loadAd(createAdRequest());
    view->show();
  }
}

void AdsManager::HideAdmobBigBanner() {
  if (auto& view = statics(engine()).admobBigBanner) view->hide();
}

// ---- Applovin ----

void AdsManager::onAppLovinEventReceived(std::string ev) {
  log(ev);
  if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") log("Inter_ApplovinShow");
  if (ev.find("REWARD") != std::string::npos) {
    std::vector<std::string_view> fields = splitFields(ev, '|');
    // The search above matches REWARD anywhere in the event, so the first field must match exactly
    // before the others are read. "REWARDAPPROVEDINFO|2.5|Coins" logs "Rewarded 2.5 Coins"; with
    // fewer than three fields nothing more is logged.
    if (fields[0] == "REWARDAPPROVEDINFO" && fields.size() >= 3) {
      if (std::optional<double> amount = parseAmount(fields[1]))
        log("Rewarded " + decimalText(*amount) + " " + std::string(fields[2]));
      else
        log(fmt::format("Applovin reward amount is not a number: \"{}\"", fields[1]));
    }
  }
}

}  // namespace ads
