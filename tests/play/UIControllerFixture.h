// A small level scene and a menu scene for the level screens' tests, with recorders for the log,
// the analytics events and the ad calls (each stamped with the frame it happened in).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/ads/AdCall.h"
#include "platform/ads/AdSimulation.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"
#include "play/UIController.h"

namespace play::tests {

using nlohmann::json;

/// Object ids of the level scene, so tests can find what they look at.
enum Id {
  // The scene JSON uses these numbers twice, as an object's "id" and as the value of a field that
  // points at it. A new enumerator therefore needs a number that no other object in the scene has.
  UI = 1,
  HUD = 2,
  StuntsText = 3,
  CoinsText = 4,
  DriftLabel = 5,
  CoinNotice = 6,
  CoinNoticeText = 7,
  Pause = 8,
  Complete = 9,
  Failed = 10,
  Revive = 11,
  Brief = 12,
  StartPanel = 13,
  LoadingPanel = 14,
  Tick = 15,
  Tutorial = 16,
  Throttle = 17,
  Airbrakes = 18,
  Tilt = 19,
  StuntBanner = 20,
  Summary = 21,
  ExtraTime = 22,
  Popup = 23,
  NoVideo = 24,
  MidBrief = 25,
  RewardLine = 26,
  UnlockLine = 27,
  FailTitle = 28,
  FailLine = 29,
  Camera = 30,
  Manager = 40,
  Car = 41,
};

/// The level scene: the screens with every panel, a camera with the listener, the level controller
/// with one vehicle that needs `totalStunt` flips. `withTutorial` false leaves the tutorial panel out.
inline json levelScene(int totalStunt = 3, bool withTutorial = true) {
  // Builds one bare object. Without a parent the "parent" key is left out, which makes a root
  // object, and "components" starts as an empty array so that callers can push onto it.
  auto object = [](int id, std::string name, bool active = true, std::optional<int> parent = std::nullopt) {
    json o = {{"id", id}, {"name", name}, {"active", active}, {"components", json::array()}};
    if (parent) o["parent"] = *parent;
    return o;
  };
  // Builds on `object` and makes the Text component number 0. A test that rewrites a scene's
  // wording relies on that position through ["components"][0]["text"].
  auto text = [&](int id, std::string name, int parent, std::string value, bool active = true) {
    json o = object(id, name, active, parent);
    o["components"].push_back({{"type", "Text"}, {"text", value}});
    return o;
  };
  json objects = json::array();
  json ui = object(UI, "UIController");
  // Each value after "type" is an Id, resolved against the "id" of an object pushed below. A field
  // that names an id with no object behind it would leave the controller without that panel.
  json fields = {{"type", "UIController"},
                 {"InGameUI", HUD},
                 {"PausePanel", Pause},
                 {"LevelCompleteP", Complete},
                 {"LevelFailedP", Failed},
                 {"briefPanel", Brief},
                 {"levelStartPanel", StartPanel},
                 {"MideBriefPanel", MidBrief},
                 {"loading", LoadingPanel},
                 {"TimerTick", Tick},
                 {"tilt", Tilt},
                 {"airbrakes", Airbrakes},
                 {"throttle", Throttle},
                 {"stunt", StuntBanner},
                 {"summarytext", Summary},
                 {"coinstext", CoinsText},
                 {"extraTime", ExtraTime},
                 {"showCoins", CoinNotice},
                 {"DriftText", DriftLabel},
                 {"RewardVideoPOpup", Popup},
                 {"VideoNotAvalible", NoVideo},
                 {"TotalStuntsTex", StuntsText},
                 {"rewardText", RewardLine},
                 {"unlockText", UnlockLine},
                 {"failTitle", FailTitle},
                 {"failText", FailLine}};
  // Only the reference depends on `withTutorial`. The TutorialPanel object and its three hints
  // stay in the scene either way, so a lookup by name still finds them.
  if (withTutorial) fields["TutorialPanel"] = Tutorial;
  ui["components"].push_back(fields);
  // With `playOnEnable` false the source is silent when the scene opens, so a test that finds it
  // playing knows that a button handler started it.
  ui["components"].push_back({{"type", "AudioSource"}, {"clip", "click"}, {"playOnEnable", false}});
  objects.push_back(ui);
  // The HUD starts hidden, which lets a test see that starting the level is what shows it.
  objects.push_back(object(HUD, "InGameUI", false, UI));
  objects.push_back(text(StuntsText, "TotalStunts", HUD, ""));
  objects.push_back(text(CoinsText, "Coins", HUD, "scene coins"));
  objects.push_back(text(DriftLabel, "Drift", HUD, ""));
  objects.push_back(object(CoinNotice, "ShowCoins", false, HUD));
  objects.push_back(text(CoinNoticeText, "Amount", CoinNotice, ""));
  objects.push_back(object(Pause, "PausePanel", false, UI));
  objects.push_back(object(Complete, "LevelCompleteP", false, UI));
  objects.push_back(object(Failed, "LevelFailedP", false, UI));
  // Revive is active in itself although its parent panel is hidden. A test that finds it switched
  // off after a failure therefore sees the work of the failure panel and not the scene's starting
  // state.
  json revive = object(Revive, "Revive", true, Failed);
  revive["components"].push_back({{"type", "Button"}});
  objects.push_back(revive);
  // The two opening panels start visible, unlike the other panels, because HintOk has to be seen
  // closing them.
  objects.push_back(object(Brief, "briefPanel", true, UI));
  objects.push_back(object(StartPanel, "levelStartPanel", true, UI));
  objects.push_back(object(LoadingPanel, "loading", false, UI));
  json tick = object(Tick, "TimerTick", true, UI);
  tick["components"].push_back({{"type", "AudioSource"}, {"clip", "tick"}, {"loop", true}});
  objects.push_back(tick);
  objects.push_back(object(Tutorial, "TutorialPanel", false, UI));
  objects.push_back(object(Throttle, "throttle", false, Tutorial));
  objects.push_back(object(Airbrakes, "airbrakes", false, Tutorial));
  objects.push_back(object(Tilt, "tilt", false, Tutorial));
  objects.push_back(object(StuntBanner, "stunt", false, HUD));
  objects.push_back(text(Summary, "Summary", Brief, ""));
  objects.push_back(object(ExtraTime, "extraTime", false, HUD));
  objects.push_back(object(Popup, "RewardVideoPOpup", false, UI));
  objects.push_back(object(NoVideo, "VideoNotAvalible", false, UI));
  objects.push_back(object(MidBrief, "MideBriefPanel", false, UI));
  objects.push_back(text(RewardLine, "Reward", Complete, ""));
  objects.push_back(text(UnlockLine, "Unlocked", Complete, ""));
  objects.push_back(text(FailTitle, "FailTitle", Failed, ""));
  objects.push_back(text(FailLine, "Reason", Failed, ""));
  json camera = object(Camera, "Main Camera");
  camera["tag"] = "MainCamera";
  camera["components"].push_back({{"type", "AudioListener"}});
  objects.push_back(camera);
  // The controller is pushed second to last and the car last. The briefing test reaches the
  // controller by counting back from the end of the list, so an object added after this point
  // would shift it.
  json manager = object(Manager, "GameManager");
  // The timer is off by default, so the 120 seconds do not run down in tests that let many frames
  // pass. The briefing test switches `allowTimer` on for itself.
  manager["components"].push_back({{"type", "GameManagerScript"},
                                   {"Vehicles", json::array({Car})},
                                   {"TotalStunt", totalStunt},
                                   {"Level_clockTime", 120},
                                   {"allowTimer", false}});
  objects.push_back(manager);
  json car = object(Car, "Car");
  car["tag"] = "Player";
  // Without gravity the car stays at the height it is given, which the revive test needs when it
  // checks the position some frames after the reload.
  car["components"].push_back({{"type", "Rigidbody"}, {"useGravity", false}});
  objects.push_back(car);
  return {{"objects", objects}};
}

/// An ad manager with ten placements: Pause (3) on Admob, Complete (4) on Admob then Kestrel, Fail (5)
/// on Kestrel then Admob, and the big banner (9) on Admob.
inline json adsManagerObject(int id) {
  // The networks are given by number, in the order they are to be tried: 1 stands for Admob and 3
  // for Kestrel, so {3, 1} means Kestrel first.
  auto placement = [](int scene, std::vector<int> interstitials, int failAd, int bigBanner) {
    return json{{"adScene", scene},         {"interstitialAds", interstitials}, {"interstitialFailAd", failAd},
                {"rewardedAds", json::array()}, {"bannerAd", 0},                 {"bigBannerAd", bigBanner}};
  };
  json list = json::array();
  // Entries 0 to 8 are filled alike, then 4 and 5 are replaced in place, and the big banner's
  // entry is appended as index 9. Its adScene is 0, the same as the first entry's, so that field
  // does not tell the two apart and the order of this list matters.
  for (int i = 0; i < 9; ++i) list.push_back(placement(i, {1}, 3, 0));
  list[4] = placement(4, {1, 3}, 3, 0);
  list[5] = placement(5, {3, 1}, 1, 0);
  list.push_back(placement(0, {}, 0, 1));
  return {{"id", id},
          {"name", "AdsManager"},
          {"components", json::array({{{"type", "AdsManager"},
                                       {"adPlaceholdersList", list},
                                       {"AdmobAppId", "app"},
                                       {"AdmobInterstitialId", "inter"},
                                       {"AdmobBigBannerId", "big"},
                                       {"KestrelAdsId", "kestrel"}}})}};
}

/// The level scene with the ad manager in it.
inline json levelSceneWithAds() {
  // Id 90 lies outside the Id enumerators, so it clashes with nothing. The manager goes in after
  // the car, so the level controller is third from the end in this scene.
  json scene = levelScene();
  scene["objects"].push_back(adsManagerObject(90));
  return scene;
}

/// One engine ("process") over a data folder, with the menu at index 0 and level scenes after it.
class Game {
public:
  // `frame` is the engine's frame counter at the moment of the call, which lets tests tell a call
  // made at once from one made a frame later.
  struct Ad {
    std::uint64_t frame;
    platform::AdCall call;
  };

  // The data folder outlives the engine. Two Game objects made one after the other over the same
  // folder thus behave like an app that is closed and started again: stored values remain, while
  // the per-engine statics start afresh.
  explicit Game(const std::filesystem::path& dataDir)
      : run_({.types = &app::gameTypes(), .tempContent = false, .dataDir = dataDir, .keepLog = false}) {
    // An empty menu takes build index 0, so the first level added gets index 1. Tests that check
    // build indices count on this.
    engine().scenes().addScene("NewMainMenu", json{{"objects", json::array()}});
    // The listeners capture `this`, so a Game has to stay at the address where it was built.
    engine().log().addListener([this](std::string_view line) { log.emplace_back(line); });
    engine().analytics().addListener([this](const platform::AnalyticsEvent& e) { events.push_back(e); });
    engine().service<platform::AdSimulation>().calls.add([this](const platform::AdCall& c) {
      ads.push_back({engine().time().frameCount(), c});
    });
  }

  platform::Engine& engine() { return run_.engine(); }

  /// Adds level scene `name` to the catalogue and opens it; the scene starts on the first frame.
  void openLevel(const std::string& name, json scene = levelScene()) {
    // The scene is registered before it is opened by name. If opening fails, ASSERT_TRUE leaves
    // this function only: the frame is skipped and the calling test goes on with a recorded
    // failure.
    engine().scenes().addScene(name, std::move(scene));
    ASSERT_TRUE(engine().openFirstScene(name));
    frame();
  }

  /// Runs `n` frames of 1/60 s each.
  void frame(int n = 1) { run_.frames(n); }
  /// Runs frames until `seconds` of real time have passed.
  void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }

  // Looks the controller up on each call, because a restart or revive builds a new one. A
  // reference kept across a scene load would point into the old scene.
  UIController& ui() {
    auto* ui = engine().findByType<UIController>();
    EXPECT_NE(ui, nullptr);
    return *ui;
  }
  // Inactive objects must be included, since many of the panels start hidden and would not be
  // found otherwise.
  platform::Object& object(const std::string& name) {
    platform::Object* o = engine().findByNameIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Reads the object's own switch and ignores its parents. A child such as Revive can thus count
  // as shown while its panel is hidden.
  bool shown(const std::string& name) { return object(name).activeSelf(); }
  std::string text(const std::string& name) { return object(name).getComponent<platform::Text>()->text; }
  // Reads the stored balance and not the label, so tests can tell a payment from a refresh of the
  // text. A missing key counts as 0.
  int coins() { return engine().prefs().getInt("GetCoins", 0); }
  std::uint64_t frameCount() const { return run_.engine().time().frameCount(); }

  /// The SDK events named `name`, as "param=value".
  std::vector<std::string> sdk(const std::string& name) const {
    // Events without a parameter are skipped, and a missing value becomes an empty string. An
    // event with parameter "Failed" and value "Level6" gives "Failed=Level6".
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.name == name && e.param) out.push_back(*e.param + "=" + e.value.value_or(""));
    return out;
  }
  /// The custom events (no parameter), in order.
  std::vector<std::string> custom() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (!e.param) out.push_back(e.name);
    return out;
  }
  // Compares whole lines. Tests that look for a prefix or a fragment loop over `log` themselves.
  bool logged(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }

  // The three recorders are public so that a test can clear them after its setup and then check
  // only what follows.
  std::vector<std::string> log;
  std::vector<platform::AnalyticsEvent> events;
  std::vector<Ad> ads;

private:
  // Declared last on purpose of order: members are built from top to bottom and destroyed in
  // reverse, so the vectors exist before the engine can report anything and outlive it while it
  // shuts down.
  platform::tests::TestEngine run_;
};

}  // namespace play::tests
