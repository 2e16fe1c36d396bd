/*
 * Decides when simulated ads count as ready and holds SDK events back until they are due. The
 * constructor reads the game's settings once into per-kind, per-network and default policies, and
 * setFill puts run-time overrides above them. Readiness is not stored: each query works it out
 * again from the caller's load time, the policy in force and the engine clock. Events wait in
 * pending_ until the frameEnded listener passes the due ones to the engine's main-thread queue.
 */
#include "platform/ads/AdSimulation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace platform {

std::optional<AdFillPolicy> AdFillPolicy::fromJson(const nlohmann::json& value) {
  if (value.is_string()) {
    if (value == "always") return AdFillPolicy{Mode::Always, 0.0};
    if (value == "never") return AdFillPolicy{Mode::Never, 0.0};
    return std::nullopt;
  }
  // Exactly one key is accepted, so {"delay": 2} is read but {"delay": 2, "other": 1} is rejected
  // as a whole.
  if (value.is_object() && value.size() == 1 && value.contains("delay") && value["delay"].is_number()) {
    double d = value["delay"].get<double>();
    // A delay of 0 is valid and fills at once; only negative or non-finite numbers are refused.
    if (!std::isfinite(d) || d < 0) return std::nullopt;
    return AdFillPolicy{Mode::Delay, d};
  }
  return std::nullopt;
}

bool AdFillPolicy::readyAt(double loadedAt, double now) const {
  switch (mode) {
    case Mode::Always: return true;
    case Mode::Never: return false;
    // The small slack absorbs rounding in the sum. With a load at 0.1 and a delay of 0.2 the sum
    // is slightly above 0.3, yet the ad is ready at 0.3.
    case Mode::Delay: return now + 1e-9 >= loadedAt + delaySeconds;
  }
  return false;
}

AdSimulation::AdSimulation(Engine& engine) : engine_(engine) {
  const auto& game = engine.build().game;
  if (game.is_object() && game.contains("ads")) readSettings(game["ads"]);
  frameListener_ = engine_.signals().frameEnded.add([this] { deliverDue(); });
}

// The listener captures this, so it has to be removed before the object goes away.
AdSimulation::~AdSimulation() { engine_.signals().frameEnded.remove(frameListener_); }

void AdSimulation::readSettings(const nlohmann::json& ads) {
  // A bad setting must not stop the game: say which one once, and fill as if it were absent.
  auto bad = [this](const std::string& where, const nlohmann::json& v) {
    engine_.log().write(fmt::format("Ad settings: {} is not \"always\", \"never\" or {{\"delay\": seconds}} ({}); using \"always\"",
                                    where, v.dump()));
  };
  auto policy = [&](const std::string& where, const nlohmann::json& v) -> AdFillPolicy {
    if (auto p = AdFillPolicy::fromJson(v)) return *p;
    bad(where, v);
    return AdFillPolicy{};
  };
  if (!ads.is_object()) {
    engine_.log().write(fmt::format("Ad settings: \"ads\" must be an object ({}); using defaults", ads.dump()));
    return;
  }
  // Keys that match no branch are skipped without a log line.
  for (auto it = ads.begin(); it != ads.end(); ++it) {
    const std::string& key = it.key();
    const auto& v = it.value();
    if (key == "fill") {
      defaultFill_ = policy("ads.fill", v);
    } else if (key == "rewardedSeconds") {
      if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0) rewardedSeconds_ = v.get<double>();
      else engine_.log().write(fmt::format("Ad settings: ads.rewardedSeconds must be a number of seconds ({})", v.dump()));
    } else if (key == "reward") {
      // Type and amount are taken separately, so a reward that gives only one of them keeps the
      // default for the other.
      if (v.is_object() && v.contains("type") && v["type"].is_string()) rewardType_ = v["type"].get<std::string>();
      if (v.is_object() && v.contains("amount") && v["amount"].is_number()) rewardAmount_ = v["amount"].get<double>();
    } else if (key == "Admob" || key == "Kestrel") {
      if (!v.is_object()) {
        bad("ads." + key, v);
        continue;
      }
      for (auto k = v.begin(); k != v.end(); ++k) {
        std::string where = fmt::format("ads.{}.{}", key, k.key());
        // Inside a network object "fill" covers the whole network; every other key is stored as a
        // kind name without checking that such a kind exists.
        if (k.key() == "fill") networkSettings_[key] = policy(where, k.value());
        else kindSettings_[{key, k.key()}] = policy(where, k.value());
      }
    }
  }
}

void AdSimulation::setFill(std::string_view network, std::string_view kind, bool ready) {
  // Assignment replaces an earlier override, so the last call for a network and kind wins.
  overrides_[{std::string(network), std::string(kind)}] =
      AdFillPolicy{ready ? AdFillPolicy::Mode::Always : AdFillPolicy::Mode::Never, 0.0};
}

// The most specific policy wins. With "fill" never, Admob "fill" a delay of 2 and Admob
// "interstitial" always, an Admob interstitial fills at once, an Admob banner after 2 seconds, and
// Kestrel never.
AdFillPolicy AdSimulation::fill(std::string_view network, std::string_view kind) const {
  std::pair<std::string, std::string> key{std::string(network), std::string(kind)};
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  if (auto it = kindSettings_.find(key); it != kindSettings_.end()) return it->second;
  if (auto it = networkSettings_.find(network); it != networkSettings_.end()) return it->second;
  return defaultFill_;
}

bool AdSimulation::ready(std::string_view network, std::string_view kind, double loadedAt) const {
  return fill(network, kind).readyAt(loadedAt, now());
}

double AdSimulation::now() const { return engine_.time().realtimeSinceStartup(); }

void AdSimulation::report(std::string call, std::string network, std::string unit,
                          std::optional<std::map<std::string, std::string>> extras) {
  // The record is a local, so a listener that wants to keep it has to copy it.
  AdCall c{std::move(call), std::move(network), std::move(unit), std::move(extras)};
  calls.notify(c);
}

void AdSimulation::raiseLater(double delaySeconds, std::function<void()> event) {
  // A negative delay counts as 0, so an event is never due before the moment it was raised.
  pending_.push_back({now() + std::max(0.0, delaySeconds), std::move(event)});
}

void AdSimulation::deliverDue() {
  // One clock reading serves the whole pass, so all events are judged against the same moment.
  const double t = now();
  // Hand over in raising order; an event raised while handing over waits for the next frame's end.
  std::vector<Pending> due;
  // Events still waiting move to the front and due ones to the back, both groups keeping their
  // raising order, so the tail can be cut off in one piece.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [t](const Pending& p) { return p.due > t + 1e-9; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  // Earlier due times go first and ties keep raising order. If A is due at 5.0 and B, raised
  // later, at 4.9, a frame ending at 5.1 posts B before A.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (auto& p : due) engine_.postToMainThread(std::move(p.event));
}

}  // namespace platform
