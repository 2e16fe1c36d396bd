/*
 * Runs one Kestrel ad at a time and works out each placement's readiness from when its current ad
 * began loading. A show ends through close or, for rewarded videos, a timer; both go through end,
 * which restarts the placement's load and delivers the result.
 */
#include "platform/ads/KestrelAds.h"

#include "platform/ads/AdOverlay.h"

#include "platform/ads/AdSimulation.h"
#include "platform/core/Engine.h"

namespace platform {

KestrelAds::KestrelAds(Engine& engine) : engine_(engine) {
  overlaySource_ = engine.service<CanvasOverlay>().addSource([this](std::vector<AdPanel>& out) { addPanels(*this, out); });
}

KestrelAds::~KestrelAds() { engine_.service<CanvasOverlay>().removeSource(overlaySource_); }

AdSimulation& KestrelAds::simulation() { return engine_.service<AdSimulation>(); }

const char* KestrelAds::kindOf(std::string_view placement) {
  return placement == "rewardedVideo" ? "rewarded" : "interstitial";
}

void KestrelAds::initialize(const std::string& gameId, bool testMode) {
  AdSimulation& sim = simulation();
  initialized_ = true;
  testMode_ = testMode;
  gameId_ = gameId;
  initializedAt_ = sim.now();
  sim.report("initialize", network, gameId);
}

bool KestrelAds::isReady(std::string_view placement) const {
  // An ad on screen makes every placement unready, not just its own.
  if (!initialized_ || !showing_.empty()) return false;
  // Every placement starts loading at initialisation and loads its next ad when one has been shown.
  auto it = loadedAt_.find(placement);
  // A placement that has not finished a show counts from initialisation. With a delay of 5,
  // initialising at 3 makes it ready at 8; if its ad ends at 20, the next is ready at 25.
  double since = it != loadedAt_.end() ? it->second : initializedAt_;
  return engine_.service<AdSimulation>().ready(network, kindOf(placement), since);
}

void KestrelAds::show(std::string_view placement, KestrelShowOptions options) {
  AdSimulation& sim = simulation();
  if (!isReady(placement)) {
    // Failure is queued too, so the callback does not run inside the caller's show.
    if (options.resultCallback)
      sim.raiseLater(0.0, [cb = std::move(options.resultCallback)] { cb(KestrelShowResult::Failed); });
    return;
  }
  const char* kind = kindOf(placement);
  showing_ = std::string(placement);
  showingOptions_ = std::move(options);
  unsigned play = ++play_;
  sim.report(std::string(kind) + ".show", network, showing_);
  // Interstitials get no timer and stay on screen until close.
  if (std::string_view(kind) == "rewarded")
    sim.raiseLater(sim.rewardedSeconds(), [this, play] {
      // The number check drops the timer of a video that was closed early, even if another ad is
      // showing by then.
      if (play == play_ && !showing_.empty()) end(KestrelShowResult::Finished, true);
    });
}

void KestrelAds::close() {
  if (showing_.empty()) return;
  end(std::string_view(kindOf(showing_)) == "rewarded" ? KestrelShowResult::Skipped : KestrelShowResult::Finished, false);
}

void KestrelAds::end(KestrelShowResult result, bool onMainThreadQueue) {
  AdSimulation& sim = simulation();
  // The placement name is needed as the key here, so showing_ is cleared only afterwards.
  loadedAt_[showing_] = sim.now();
  showing_.clear();
  ++play_;
  // The callback is taken out and the state reset before it runs, so it can start another show
  // without having its options wiped.
  auto cb = std::move(showingOptions_.resultCallback);
  showingOptions_ = {};
  if (!cb) return;
  // Results come from the service's side: run them now if already handed over, else hand them over.
  if (onMainThreadQueue) cb(result);
  else sim.raiseLater(0.0, [cb = std::move(cb), result] { cb(result); });
}

}  // namespace platform
