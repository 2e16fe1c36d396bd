// The consent flow of the first scene: the dialog at a fresh start with game time stopped, the three
// answers and what they store, the ad start-up they cause, what the next start of the app does, the
// privacy-policy button, and the one-time skip when coming from another scene.
#include <algorithm>
#include <map>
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
#include "platform/ui/Button.h"

namespace ads::tests {
namespace {

using nlohmann::json;
using Extras = std::map<std::string, std::string>;

// Runs the consent flow in a small scene built from JSON, where the dialog is a bare object and
// each button calls one ConsentScript operation. App wraps one engine run and records its log, ad
// calls and opened addresses, while the data folder belongs to the fixture. Two App objects over
// the same folder therefore act as a first start and a restart, linked only by what the first one
// stored. Preferences that should affect the start must be set after an App is constructed and
// before start().
const char* const policyAddress = "https://quillmarsh.example/torvane/privacy";

// The ids are fixed by firstScene: every button is a child of the dialog, object 3, and its click
// targets the ConsentScript on object 2.
json button(int id, const std::string& name, const std::string& op) {
  return {{"id", id},
          {"name", name},
          {"parent", 3},
          {"components", json::array({{{"type", "Button"},
                                       {"onClick", json::array({{{"target", 2}, {"type", "ConsentScript"}, {"op", op}}})}}})}};
}

// The first scene: the ad manager, the consent flow and its dialog with four buttons.
json firstScene(bool dialogActive, bool withManager = true, const std::string& policyField = "") {
  // `dialogActive` is the state saved in the scene, before the flow runs. Tests pick the opposite
  // of the state they expect where they want to prove that the flow itself changed it.
  json objects = json::array();
  if (withManager) objects.push_back(managerObject(1, "AdsManager"));
  json consent = {{"type", "ConsentScript"}, {"dialog", 3}};
  // An empty argument leaves the field out of the scene altogether, so the address from the build
  // settings is the one that applies.
  if (!policyField.empty()) consent["PrivacyPolicy"] = policyField;
  objects.push_back({{"id", 2}, {"name", "Consent"}, {"components", json::array({consent})}});
  objects.push_back({{"id", 3}, {"name", "ConsentDialog"}, {"active", dialogActive}, {"components", json::array()}});
  objects.push_back(button(4, "Yes", "Yes"));
  objects.push_back(button(5, "No", "No"));
  objects.push_back(button(6, "Decline", "Decline"));
  objects.push_back(button(7, "Privacy", "openPrivacyPolicy"));
  return {{"objects", objects}};
}

// One run of the app over a data folder that outlives it, so a second run is a restart.
class App {
public:
  // The listeners are added before the scene is opened, so the records hold everything the
  // start-up reports through them.
  explicit App(const std::filesystem::path& data, json scene = firstScene(true))
      : run_({.types = &adsTypes(),
              .build = policySettings(),
              .tempContent = false,
              .dataDir = data,
              .keepLog = false}) {
    engine().log().addListener([this](std::string_view line) { log.emplace_back(line); });
    engine().service<platform::AdSimulation>().calls.add([this](const platform::AdCall& c) { calls.push_back(c); });
    engine().signals().urlOpened.add([this](const std::string& url) { urls.push_back(url); });
    engine().scenes().addScene("NewMainMenu", std::move(scene));
  }

  /// Opens the first scene and runs its first frame.
  void start() {
    ASSERT_TRUE(engine().openFirstScene("NewMainMenu"));
    frames(1);
  }
  void frames(int n) { run_.frames(n); }
  // Needs a findable object with a Button, as neither pointer is checked.
  bool press(const std::string& name) { return engine().findByName(name)->getComponent<platform::Button>()->click(); }

  platform::Engine& engine() { return run_.engine(); }
  // With the default fallback, -1 reads as "not stored", which the case tables below also use.
  int pref(const std::string& key, int fallback = -1) { return engine().prefs().getInt(key, fallback); }
  // The dialog has no parent in firstScene, so its own active flag is enough to tell whether it is
  // shown.
  bool dialogShown() { return engine().findByNameIncludingInactive("ConsentDialog")->activeSelf(); }
  double timeScale() { return engine().time().timeScale(); }
  int initializeCalls() {
    int n = 0;
    // Each comparison adds 0 or 1, so this counts the matching calls.
    for (const auto& c : calls) n += c.network == "Admob" && c.call == "initialize";
    return n;
  }
  // Keeps the extras of the latest load, which matters once a second answer has started the ads
  // again. No load at all gives an empty optional, which differs from a load with an empty map, so
  // comparing with an expected map also proves that a load took place.
  std::optional<Extras> interstitialExtras() {
    std::optional<Extras> last;
    for (const auto& c : calls)
      if (c.call == "interstitial.load") last = c.extras;
    return last;
  }
  // Matches a whole line, not a part of one.
  bool logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

  std::vector<std::string> log;
  std::vector<platform::AdCall> calls;
  std::vector<std::string> urls;

private:
  /// Build settings that name the privacy policy's address.
  static platform::BuildSettings policySettings() {
    platform::BuildSettings build;
    build.game["privacyPolicyUrl"] = policyAddress;
    return build;
  }

  // Declared last so that it is built after the records and destroyed before them; the listeners
  // hold `this` and append to those vectors.
  platform::tests::TestEngine run_;
};

class ConsentScriptTest : public ::testing::Test {
protected:
  // A subfolder of the temporary folder, the same one on each call within a test, which is what
  // makes a second App a restart.
  std::filesystem::path data() { return dir_ / "data"; }
  platform::tests::TempDir dir_;
};

TEST_F(ConsentScriptTest, AFreshInstallStopsTimeAndShowsTheDialogWithoutStartingAds) {
  // The dialog is saved as inactive here, so finding it shown proves that the flow opened it.
  App app(data(), firstScene(false));
  app.start();
  EXPECT_TRUE(app.dialogShown());
  EXPECT_EQ(app.timeScale(), 0.0);
  EXPECT_EQ(app.initializeCalls(), 0);
  EXPECT_TRUE(app.logged("Initailizing start called..."));
  EXPECT_FALSE(app.logged("Consent Given as False"));
  EXPECT_EQ(app.pref("showConsent"), -1) << "the start itself stores nothing";
  EXPECT_EQ(app.pref("setConsent"), -1);

  // Game time stays stopped on later frames until an answer comes.
  const double stoppedAt = app.engine().time().time();
  // Thirty frames would add half a second at 60 frames per second if time were running.
  app.frames(30);
  EXPECT_EQ(app.engine().time().time(), stoppedAt);
}

// One row per button: what the answer stores and logs, the extras its ad request carries, and how
// the next start behaves. Decline differs from No in that it leaves showConsent unset, so the
// question returns.
struct AnswerCase {
  const char* button;
  int showConsent;  // -1: not stored
  int setConsent;
  const char* answerLog;
  Extras extras;
  // The next start of the app.
  bool asksAgain;
  const char* restartLog;  // null when the dialog is shown again
};

// Lets GoogleTest name the button in a failure message instead of dumping the bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.button; }

const Extras nonPersonalised{{"npa", "1"}};
const Extras personalised{{"color_bg", "9B30FF"}};

class ConsentAnswerTest : public ConsentScriptTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, TheAnswerIsStoredStartsTheAdsAndDecidesTheNextStart) {
  const AnswerCase& c = GetParam();
  {
    // The block ends the first run before the second one opens the same data folder.
    App app(data());
    app.start();
    ASSERT_TRUE(app.press(c.button));
    EXPECT_FALSE(app.dialogShown());
    EXPECT_EQ(app.timeScale(), 1.0);
    EXPECT_EQ(app.pref("showConsent"), c.showConsent);
    EXPECT_EQ(app.pref("setConsent"), c.setConsent);
    EXPECT_TRUE(app.logged(c.answerLog)) << c.answerLog;
    EXPECT_EQ(app.initializeCalls(), 1);
    EXPECT_EQ(app.interstitialExtras(), c.extras);
    // The static flag follows the stored answer: 1 gives true, 0 gives false.
    EXPECT_EQ(AdsManager::statics(app.engine()).userConsent, c.setConsent == 1);
    app.frames(3);
    EXPECT_GT(app.engine().time().time(), 0.0) << "game time runs after the answer";
  }

  // This scene is saved with the dialog active, so after Yes or No the flow has to hide it, not
  // merely leave it alone.
  App next(data());
  next.start();
  EXPECT_EQ(next.dialogShown(), c.asksAgain);
  EXPECT_EQ(next.timeScale(), c.asksAgain ? 0.0 : 1.0);
  if (c.asksAgain) {
    EXPECT_EQ(next.initializeCalls(), 0);
  } else {
    // restartLog may be null only in rows with asksAgain set, since this branch builds a string
    // from it.
    EXPECT_TRUE(next.logged(c.restartLog)) << c.restartLog;
    EXPECT_EQ(next.initializeCalls(), 1);
    EXPECT_EQ(next.interstitialExtras(), c.extras);
  }
  // Logged on every ordinary start, whether or not the question is asked again.
  EXPECT_TRUE(next.logged("Initailizing start called..."));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ConsentAnswerTest,
    ::testing::Values(
        AnswerCase{"Yes", 1, 1, "Consent: Yes pressed Consent Given 1", personalised, false, "Consent Given as True"},
        AnswerCase{"No", 1, 0, "Consent: No pressed Consent Given 0", nonPersonalised, false, "Consent Given as False"},
        AnswerCase{"Decline", -1, 0, "Consent: Decline pressed Consent Given 0", nonPersonalised, true, nullptr}),
    [](const auto& info) { return std::string(info.param.button); });

// The log lines of one answer, in the order the flow writes them around the ad start-up.
TEST_F(ConsentScriptTest, NoLogsItsAnswerBeforeTheAdsStartAndYesAfter) {
  for (const char* b : {"No", "Yes"}) {
    // Each answer gets its own folder, otherwise the second round would start as already answered.
    App app(dir_ / b);
    app.start();
    // Drops the start-up lines so the whole log can be compared, which checks order and also that
    // nothing extra is written.
    app.log.clear();
    ASSERT_TRUE(app.press(b));
    const std::vector<std::string> expected =
        std::string(b) == "No"
            ? std::vector<std::string>{"Consent: No pressed Consent Given 0", "FromAdsFalse", "ApplovinInit"}
            : std::vector<std::string>{"FromAdsTrue", "ApplovinInit", "Consent: Yes pressed Consent Given 1"};
    EXPECT_EQ(app.log, expected) << b;
  }
}

TEST_F(ConsentScriptTest, ThePrivacyPolicyOpensTheBuildsAddressAndTheNextStartDoesNotAsk) {
  {
    // Opening the policy stores showConsent as 1 but no answer. The dialog stays up in this run,
    // yet the next start finds the question settled.
    App app(data());
    app.start();
    ASSERT_TRUE(app.press("Privacy"));
    EXPECT_EQ(app.urls, std::vector<std::string>{policyAddress});
    EXPECT_EQ(app.pref("showConsent"), 1);
    EXPECT_EQ(app.pref("setConsent"), -1);
    EXPECT_TRUE(app.dialogShown()) << "the dialog waits for an answer";
    EXPECT_EQ(app.timeScale(), 0.0);
    EXPECT_EQ(app.initializeCalls(), 0);
  }  // the player leaves without answering

  App next(data());
  next.start();
  EXPECT_FALSE(next.dialogShown());
  EXPECT_EQ(next.timeScale(), 1.0);
  // With setConsent missing, the restart takes the answer as no: it logs False and loads ads with
  // the non-personalised extras.
  EXPECT_TRUE(next.logged("Consent Given as False"));
  EXPECT_EQ(next.interstitialExtras(), nonPersonalised);
}

TEST_F(ConsentScriptTest, AnAddressSetInTheSceneWinsOverTheBuildsAndABadOneIsRefused) {
  App app(data(), firstScene(true, true, "https://elsewhere.example/p"));
  app.start();
  app.press("Privacy");
  EXPECT_EQ(app.urls, std::vector<std::string>{"https://elsewhere.example/p"});

  // A fresh folder keeps the stored showConsent of the first App from hiding this dialog.
  App bad(dir_ / "other", firstScene(true, true, "file:///etc/passwd"));
  bad.start();
  bad.press("Privacy");
  EXPECT_TRUE(bad.urls.empty()) << "only https addresses are opened";
  // The key is stored even though the address was refused.
  EXPECT_EQ(bad.pref("showConsent"), 1);
}

// A start with Coming_From_OtherScene set to 1, combined with a stored or missing showConsent and
// a dialog saved as active or not.
struct ComingFromCase {
  const char* name;
  int showConsent;  // stored before the start; -1: missing
  bool dialogInScene;
  double timeScale;
};

void PrintTo(const ComingFromCase& c, std::ostream* os) { *os << c.name; }

class ComingFromOtherSceneTest : public ConsentScriptTest, public ::testing::WithParamInterface<ComingFromCase> {};

TEST_P(ComingFromOtherSceneTest, TheStartUpStepIsSkippedOnceAndTheKeyCleared) {
  const ComingFromCase& c = GetParam();
  App app(data(), firstScene(c.dialogInScene));
  // Must be stored before start(), because opening the scene reads the key and sets it back to 0.
  app.engine().prefs().setInt("Coming_From_OtherScene", 1);
  // A negative value writes nothing, so the key is truly missing and not stored as -1.
  if (c.showConsent >= 0) app.engine().prefs().setInt("showConsent", c.showConsent);
  app.start();
  EXPECT_EQ(app.pref("Coming_From_OtherScene"), 0);
  EXPECT_EQ(app.dialogShown(), c.dialogInScene) << "the dialog keeps its scene state";
  EXPECT_EQ(app.initializeCalls(), 0);
  EXPECT_FALSE(app.logged("Initailizing start called..."));
  EXPECT_EQ(app.timeScale(), c.timeScale) << "time follows the due dialog even on this path";
}

// AnsweredDialogLeftUp shows that time follows the stored key and not the visible dialog: the
// dialog is active, but with showConsent at 1 the scale is 1.0. In DialogDue the key is missing,
// so time stops although the start-up step is skipped.
INSTANTIATE_TEST_SUITE_P(Starts, ComingFromOtherSceneTest,
                         ::testing::Values(ComingFromCase{"DialogDue", -1, true, 0.0},
                                           ComingFromCase{"Answered", 1, false, 1.0},
                                           ComingFromCase{"AnsweredDialogLeftUp", 1, true, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentScriptTest, QuittingClearsAPendingComingFromOtherScene) {
  App app(data());
  app.start();
  // Set after the start, which would otherwise have cleared it already, so the 0 below can only
  // come from quitting.
  app.engine().prefs().setInt("Coming_From_OtherScene", 1);
  app.engine().quit();
  EXPECT_EQ(app.pref("Coming_From_OtherScene"), 0);

  // Any other value is left alone, at the start and at quitting.
  App other(dir_ / "other");
  other.engine().prefs().setInt("Coming_From_OtherScene", 2);
  other.start();
  // The fresh folder has no answer yet, so no ads start here either.
  EXPECT_EQ(other.initializeCalls(), 0);
  other.engine().quit();
  EXPECT_EQ(other.pref("Coming_From_OtherScene"), 2);
}

TEST_F(ConsentScriptTest, ReopeningTheDialogLeavesGameTimeRunning) {
  App app(data());
  app.start();
  app.press("No");
  auto* consent = app.engine().findByType<ConsentScript>();
  // Called directly, this shows the dialog but does not stop time, unlike a start with the
  // question still open.
  consent->ShowConsentDialog();
  EXPECT_TRUE(app.dialogShown());
  EXPECT_EQ(app.timeScale(), 1.0);
  // A second answer starts the networks once more.
  app.press("Yes");
  // One start from No and one from Yes.
  EXPECT_EQ(app.initializeCalls(), 2);
  EXPECT_EQ(app.interstitialExtras(), personalised);
  EXPECT_TRUE(ConsentScript::getuserconsent(app.engine()));
  EXPECT_FALSE(ConsentScript::showConsent(app.engine()));
}

// The answer is stored and time resumes even though there is nothing to start; the flow logs that
// instead.
TEST_F(ConsentScriptTest, WithoutAnAdManagerAnAnswerStillStoresAndLetsTimeRun) {
  App app(data(), firstScene(true, false));
  app.start();
  ASSERT_TRUE(app.press("Yes"));
  EXPECT_EQ(app.pref("setConsent"), 1);
  EXPECT_EQ(app.timeScale(), 1.0);
  EXPECT_TRUE(app.logged("Consent: no ad manager to start"));
}

}  // namespace
}  // namespace ads::tests
