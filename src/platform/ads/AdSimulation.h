// The simulated ad network behind the ad SDK services: which ads fill (the game's settings, with
// run-time overrides from the automation driver), the report of every call the game makes, and the
// SDKs' "background thread" that hands their events to the main thread after a number of real seconds.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdCall.h"
#include "platform/base/ListenerList.h"

namespace platform {

class Engine;

/// How a network fills ads of one kind: always, never, or a fixed number of real seconds after the
/// load (`delaySeconds`).
struct AdFillPolicy {
  enum class Mode { Always, Never, Delay };
  Mode mode = Mode::Always;
  double delaySeconds = 0.0;

  /// Reads "always", "never" or {"delay": seconds >= 0}; nullopt for anything else.
  static std::optional<AdFillPolicy> fromJson(const nlohmann::json& value);
  /// Whether an ad loaded at real time `loadedAt` is ready at real time `now`.
  bool readyAt(double loadedAt, double now) const;
};

/// The engine's one ad network simulation (`engine.service<platform::AdSimulation>()`), shared by the
/// Admob and Kestrel services.
///
/// Settings, from `engine.build().game["ads"]` (all optional; a missing policy means "always"):
///   {"fill": POLICY,                                    every network and kind
///    "Admob": {"fill": POLICY, "interstitial": POLICY}, one network, or one kind of one network
///    "rewardedSeconds": 0.5,                            real seconds a rewarded video plays
///    "reward": {"type": "coins", "amount": 1}}          what a finished Admob rewarded video pays
/// with POLICY = "always" | "never" | {"delay": seconds}. Networks are "Admob" and "Kestrel"; kinds
/// are "interstitial", "banner", "bigbanner" and "rewarded". A malformed value is logged once when
/// the service is made and counts as "always".
class AdSimulation {
public:
  /// Reads the settings of `engine`, which must outlive the service (it does: services are engine-owned).
  explicit AdSimulation(Engine& engine);
  ~AdSimulation();
  AdSimulation(const AdSimulation&) = delete;
  AdSimulation& operator=(const AdSimulation&) = delete;

  /// Overrides the fill of one network and kind from now on: `ready` fills at once, otherwise never.
  /// The override also applies to ads loaded earlier (a loaded ad the network no longer fills reads
  /// as not ready), so a script can take away an ad that is already waiting.
  void setFill(std::string_view network, std::string_view kind, bool ready);
  /// The policy in force for a network and kind: the override, else the settings, else "always".
  AdFillPolicy fill(std::string_view network, std::string_view kind) const;
  /// Whether an ad of that network and kind, loaded at real time `loadedAt`, is ready now.
  bool ready(std::string_view network, std::string_view kind, double loadedAt) const;

  /// Real seconds a rewarded video plays before it finishes by itself (0 when not set).
  double rewardedSeconds() const { return rewardedSeconds_; }
  /// The reward type and amount of a finished Admob rewarded video ("coins", 1 when not set).
  const std::string& rewardType() const { return rewardType_; }
  double rewardAmount() const { return rewardAmount_; }

  /// The engine's real time since start-up, the clock the fill delays count on.
  double now() const;

  /// Every SDK call the game makes, as it is made (for the driver and tools).
  ListenerList<const AdCall&> calls;

  /// Reports one SDK call to the `calls` listeners. Main thread only.
  void report(std::string call, std::string network, std::string unit,
              std::optional<std::map<std::string, std::string>> extras = std::nullopt);

  /// Raises an SDK event "on the SDK's thread": `event` is handed to `engine.postToMainThread` at the
  /// end of the first frame whose real time is at least `delaySeconds` after now, so it runs at the
  /// start of the frame after that, before input. Events due together keep their order.
  void raiseLater(double delaySeconds, std::function<void()> event);
  /// Number of events raised but not yet handed to the main thread.
  std::size_t pendingEvents() const { return pending_.size(); }

private:
  void readSettings(const nlohmann::json& ads);
  void deliverDue();

  struct Pending {
    double due;
    std::function<void()> event;
  };

  Engine& engine_;
  int frameListener_ = 0;
  std::map<std::pair<std::string, std::string>, AdFillPolicy, std::less<>> overrides_;
  std::map<std::pair<std::string, std::string>, AdFillPolicy, std::less<>> kindSettings_;
  std::map<std::string, AdFillPolicy, std::less<>> networkSettings_;
  AdFillPolicy defaultFill_;
  double rewardedSeconds_ = 0.0;
  std::string rewardType_ = "coins";
  double rewardAmount_ = 1.0;
  std::vector<Pending> pending_;
};

}  // namespace platform
