// The engine's own ad service "Kestrel", simulated: initialised with a game id, it keeps one ad
// ready per placement (fill policy permitting) and shows it, telling a result callback how it ended.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class Engine;
class AdSimulation;

/// How a shown Kestrel ad ended.
enum class KestrelShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

/// Options of one show: the callback that hears how it ended (on the main thread).
struct KestrelShowOptions {
  std::function<void(KestrelShowResult)> resultCallback;
};

/// The service (`engine.service<platform::KestrelAds>()`). Main thread only. The placement
/// "rewardedVideo" serves rewarded videos (fill kind "rewarded"); every other placement, the default
/// one included, serves interstitials.
class KestrelAds {
public:
  static constexpr const char* network = "Kestrel";
  /// The name the default placement is reported under.
  static constexpr const char* defaultPlacement = "video";

  /// Shows its placeholders on the canvas overlay while it exists.
  explicit KestrelAds(Engine& engine);
  ~KestrelAds();
  KestrelAds(const KestrelAds&) = delete;
  KestrelAds& operator=(const KestrelAds&) = delete;

  bool isInitialized() const { return initialized_; }
  /// Starts the service for `gameId` (reported as initialize); placements start loading now.
  void initialize(const std::string& gameId, bool testMode);
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }

  /// Whether the default placement has an ad ready (false before `initialize` and while showing).
  bool isReady() const { return isReady(defaultPlacement); }
  bool isReady(std::string_view placement) const;
  /// Shows the default placement's ready ad (reported as interstitial.show); nothing when not ready.
  void show() { show(defaultPlacement, {}); }
  /// Shows `placement`'s ready ad (reported as interstitial.show or rewarded.show). A rewarded video
  /// finishes by itself after the simulation's rewarded seconds; any ad ends early with `close`.
  /// With nothing ready nothing is shown or reported, and the callback hears Failed.
  void show(std::string_view placement, KestrelShowOptions options);
  /// The player closes the showing ad: Finished for an interstitial, Skipped for an unfinished video.
  void close();
  /// The placement on screen, or empty.
  const std::string& showing() const { return showing_; }

private:
  static const char* kindOf(std::string_view placement);
  AdSimulation& simulation();
  void end(KestrelShowResult result, bool onMainThreadQueue);

  Engine& engine_;
  int overlaySource_ = 0;
  bool initialized_ = false;
  double initializedAt_ = 0.0;
  bool testMode_ = false;
  std::string gameId_;
  std::map<std::string, double, std::less<>> loadedAt_;  // placement -> when its current ad started loading
  std::string showing_;
  KestrelShowOptions showingOptions_;
  unsigned play_ = 0;
};

}  // namespace platform
