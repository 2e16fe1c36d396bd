// The game's consent dialog prefab (content/prefabs/ConsentDialog.json) in a first scene with the ad
// manager: laid out, shown at a fresh start, its buttons bound, and the build's privacy address.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AdsWorld.h"
#include "ads/ConsentScript.h"
#include "platform/TempDir.h"
#include "platform/TestEngine.h"
#include "platform/ads/AdSimulation.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace ads::tests {
namespace {

using nlohmann::json;

// Builds an engine from the game's real content folder, with the shipped consent prefab placed
// under a canvas beside an ad manager, and drives it by pressing buttons found by path. Listeners
// copy log lines, opened addresses and ad calls into the fixture, and the tests compare these with
// stored preferences and game time. A test must call start() before it uses engine(), since the
// engine sits in an optional that start() fills.
class ConsentDialogPrefab : public ::testing::Test {
protected:
  void start() {
    run_.emplace(platform::tests::EngineSetup{.types = &adsTypes(),
                                              .build = platform::BuildSettings::load(TORVANE_CONTENT_DIR),
                                              .dataDir = dir_ / "data",
                                              .keepLog = false});
    engine().log().addListener([this](std::string_view line) { log_ += std::string(line) + "\n"; });
    engine().signals().urlOpened.add([this](const std::string& url) { urls.push_back(url); });
    engine().service<platform::AdSimulation>().calls.add([this](const platform::AdCall& c) { calls.push_back(c.network + " " + c.call); });
    json canvas = {{"id", 1}, {"name", "Canvas"}, {"layer", "UI"},
                   {"components", json::array({{{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}})}};
    json dialog = {{"id", 95}, {"prefab", "ConsentDialog"}, {"parent", 1}};
    engine().scenes().addScene("First", {{"objects", json::array({managerObject(2, "AdsManager"), canvas, dialog})}});
    // A fatal assertion leaves start() alone, not the test that called it, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(engine().openFirstScene("First")) << log_;
    run_->frames(1);
  }
  platform::Object* object(const std::string& path) { return engine().findByNameIncludingInactive(path); }
  // The path must name an object that carries a Button, because both pointers are used unchecked.
  bool press(const std::string& path) { return object(path)->getComponent<platform::Button>()->click(); }

  std::string log_;
  std::vector<std::string> urls;
  std::vector<std::string> calls;
  platform::Engine& engine() { return run_->engine(); }

  platform::tests::TempDir dir_;
  // Declared last, so the engine is destroyed before the data folder and before the records its
  // listeners write to.
  std::optional<platform::tests::TestEngine> run_;
};

TEST_F(ConsentDialogPrefab, AFreshStartShowsTheLaidOutDialogWithItsFourButtons) {
  ASSERT_NO_FATAL_FAILURE(start());
  for (platform::Object* o : engine().allObjects())
    if (o->name() != "AdsManager") {
      EXPECT_NE(o->getComponent<platform::UiRect>(), nullptr) << o->name();
    }
  EXPECT_TRUE(object("Canvas/Consent/ConsentDialog")->activeInHierarchy());
  EXPECT_EQ(engine().time().timeScale(), 0.0);

  // The policy button comes first because pressing No hides the dialog that holds it.
  ASSERT_TRUE(press("Canvas/Consent/ConsentDialog/Window/PrivacyPolicy"));
  const std::string address = engine().build().game.value("privacyPolicyUrl", "");
  ASSERT_FALSE(address.empty()) << "the build names the privacy policy's address";
  EXPECT_EQ(urls, std::vector<std::string>{address});

  ASSERT_TRUE(press("Canvas/Consent/ConsentDialog/Window/No"));
  EXPECT_FALSE(object("Canvas/Consent/ConsentDialog")->activeInHierarchy());
  EXPECT_EQ(engine().time().timeScale(), 1.0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Admob initialize"), calls.end());
}

TEST_F(ConsentDialogPrefab, YesAndDeclineAreBound) {
  for (const char* answer : {"Yes", "Decline"}) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(press(std::string("Canvas/Consent/ConsentDialog/Window/") + answer)) << answer;
    // The fallback of -1 tells an answer that was never stored from a stored 0.
    EXPECT_EQ(engine().prefs().getInt("setConsent", -1), std::string(answer) == "Yes" ? 1 : 0);
    EXPECT_EQ(engine().time().timeScale(), 1.0);
    // The engine goes before its folder does. Without the removal, the stored Yes would keep the
    // dialog from showing in the Decline round.
    run_.reset();
    std::filesystem::remove_all(dir_ / "data");
  }
}

}  // namespace
}  // namespace ads::tests
