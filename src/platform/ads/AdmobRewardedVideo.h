// The rewarded-video object of the Admob-like SDK: one per app, loaded with a request and an ad
// unit id, shown when loaded, and telling its subscribers what happens through seven events.
#pragma once

#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/base/ListenerList.h"

namespace platform {

class AdmobAds;

/// What a finished rewarded video pays.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

/// The SDK's single rewarded-video object, owned by `AdmobAds` (`AdmobAds::rewardedVideo()`).
/// Its events are raised on the SDK's side and always reach subscribers on the main thread, at the
/// start of a later frame (`Engine::postToMainThread`).
class AdmobRewardedVideo {
public:
  explicit AdmobRewardedVideo(AdmobAds& sdk);

  /// The seven events. Subscribers are called in the order they subscribed; subscribing twice
  /// means being called twice.
  struct Events {
    ListenerList<> loaded;
    ListenerList<const std::string&> failedToLoad;
    ListenerList<> opened;
    ListenerList<> started;
    ListenerList<> closed;
    ListenerList<const AdReward&> rewarded;
    ListenerList<> leftApplication;
  };
  Events& events() { return events_; }

  /// Loads a video for `adUnitId` with `request`'s extras (reported as rewarded.load); raises
  /// `loaded` once the load fills, or `failedToLoad` with "No fill" when the network never fills.
  void loadAd(const AdRequest& request, const std::string& adUnitId);
  /// True when a load has filled and the video has not been shown since.
  bool isLoaded() const;
  /// Plays the loaded video (reported as rewarded.show): `opened` and `started` at once, then after
  /// the simulation's rewarded seconds `rewarded` and `closed`. With nothing loaded this does
  /// nothing and reports nothing.
  void show();
  /// The player closes the video before it finishes: `closed` without a reward.
  void close();
  /// The player taps the video and leaves the app: `leftApplication`.
  void leaveApplication();
  /// True while a video plays.
  bool isPlaying() const { return playing_; }
  const std::string& adUnitId() const { return adUnitId_; }

private:
  void finish(unsigned play);

  AdmobAds& sdk_;
  Events events_;
  std::string adUnitId_;
  bool requested_ = false;
  double loadedAt_ = 0.0;
  bool playing_ = false;
  unsigned play_ = 0;  // counts shows, so a finish timer of an earlier show is ignored
};

}  // namespace platform
