/*
 * Runs the rewarded video's load, play and close steps and queues their events through
 * AdSimulation::raiseLater. The queued callbacks hold a bare this, so the object has to live until
 * they have run.
 */
#include "platform/ads/AdmobRewardedVideo.h"

#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"

namespace platform {

AdmobRewardedVideo::AdmobRewardedVideo(AdmobAds& sdk) : sdk_(sdk) {}

void AdmobRewardedVideo::loadAd(const AdRequest& request, const std::string& adUnitId) {
  AdSimulation& sim = sdk_.simulation();
  adUnitId_ = adUnitId;
  requested_ = true;
  loadedAt_ = sim.now();
  sim.report("rewarded.load", AdmobAds::network, adUnitId_, request.extras());
  // The SDK answers a load from its own thread: loaded once the fill delay is over, or a failure.
  AdFillPolicy policy = sim.fill(AdmobAds::network, "rewarded");
  // The policy is read once here to choose the event, whereas isLoaded asks for the current one,
  // so a later setFill changes isLoaded but not the event already queued.
  if (policy.mode == AdFillPolicy::Mode::Never)
    sim.raiseLater(0.0, [this] { events_.failedToLoad.notify("No fill"); });
  else
    sim.raiseLater(policy.mode == AdFillPolicy::Mode::Delay ? policy.delaySeconds : 0.0,
                   [this] { events_.loaded.notify(); });
}

bool AdmobRewardedVideo::isLoaded() const {
  return requested_ && !playing_ && sdk_.simulation().ready(AdmobAds::network, "rewarded", loadedAt_);
}

void AdmobRewardedVideo::show() {
  if (!isLoaded()) return;
  AdSimulation& sim = sdk_.simulation();
  requested_ = false;
  playing_ = true;
  // The timer keeps its own copy of the number. If show 1 is closed, play_ becomes 2 and the next
  // show is 3, so timer 1 no longer matches.
  unsigned play = ++play_;
  sim.report("rewarded.show", AdmobAds::network, adUnitId_);
  sim.raiseLater(0.0, [this] {
    events_.opened.notify();
    events_.started.notify();
  });
  // Raised after the opening events, so they still come first when the video lasts 0 seconds.
  sim.raiseLater(sim.rewardedSeconds(), [this, play] { finish(play); });
}

void AdmobRewardedVideo::finish(unsigned play) {
  // A video closed early, or a later show, makes an old finish timer stale.
  if (play != play_ || !playing_) return;
  // Cleared before the events, so subscribers already see the video as ended.
  playing_ = false;
  AdSimulation& sim = sdk_.simulation();
  events_.rewarded.notify(AdReward{sim.rewardType(), sim.rewardAmount()});
  events_.closed.notify();
}

void AdmobRewardedVideo::close() {
  if (!playing_) return;
  playing_ = false;
  ++play_;
  sdk_.simulation().raiseLater(0.0, [this] { events_.closed.notify(); });
}

void AdmobRewardedVideo::leaveApplication() {
  sdk_.simulation().raiseLater(0.0, [this] { events_.leftApplication.notify(); });
}

}  // namespace platform
