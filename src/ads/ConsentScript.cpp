/*
 * Three stored preferences steer this flow: whether the question is settled, what the answer was,
 * and whether the player arrived from another scene. At scene start they decide between raising
 * the dialog with time stopped and handing the stored answer to the ad manager. The answer buttons
 * meet in the same helpers, which hide the dialog and start the networks, and each sets the time
 * scale back to 1.
 */
#include "ads/ConsentScript.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "common/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/services/UrlOpener.h"

namespace ads {

namespace {

using Keys = play::ProgressKeys;

// The key of the build's game settings that holds the privacy-policy address.
constexpr const char* privacyPolicySetting = "privacyPolicyUrl";

}  // namespace

bool ConsentScript::showConsent(platform::Engine& engine) {
  return engine.prefs().getInt(Keys::showConsent, Keys::showConsentDefault) == 0;
}

bool ConsentScript::getuserconsent(platform::Engine& engine) {
  return engine.prefs().getInt(Keys::setConsent, Keys::setConsentDefault) != 0;
}

void ConsentScript::setDialog(bool shown) {
  // Without a dialog object this does nothing, so an answer is still stored and passed on.
  if (platform::Object* d = dialog.get()) d->setActive(shown);
}

void ConsentScript::initializeAds(bool consent) {
  // With no live manager the answer is only logged as undelivered; it stays in the preferences,
  // where a later `onStart` can pick it up.
  if (AdsManager* manager = AdsManager::statics(engine()).Instance.get()) manager->Initialize(consent);
  else engine().log().write("Consent: no ad manager to start");
}

void ConsentScript::clearComingFromOtherScene() {
  platform::PreferenceStore& prefs = engine().prefs();
  if (prefs.getInt(Keys::comingFromOtherScene, Keys::comingFromOtherSceneDefault) == 1)
    prefs.setInt(Keys::comingFromOtherScene, 0);
}

void ConsentScript::onCreate() {
  // An address set in the scene wins over the build's; a missing or non-text setting leaves the
  // field empty.
  if (!PrivacyPolicy.empty()) return;
  const auto& game = engine().build().game;
  if (auto it = game.find(privacyPolicySetting); it != game.end() && it->is_string())
    PrivacyPolicy = it->get<std::string>();
}

void ConsentScript::onStart() {
  platform::Engine& e = engine();
  const bool due = showConsent(e);
  // Set before the other-scene test, so a scene entered with the question settled runs at 1.0 even
  // when the step below is skipped.
  e.time().setTimeScale(due ? 0.0 : 1.0);
  if (e.prefs().getInt(Keys::comingFromOtherScene, Keys::comingFromOtherSceneDefault) == 0) {
    setDialog(due);
    if (!due) {
      // Only an exact 1 counts as consent here: stored values 1 and 1 give `Initialize(true)`,
      // while 1 and 0 give `Initialize(false)`.
      const bool consent = e.prefs().getInt(Keys::setConsent, Keys::setConsentDefault) == 1;
      initializeAds(consent);
      e.log().write(consent ? "Consent Given as True" : "Consent Given as False");
    }
    e.log().write("Initailizing start called...");
  }
  // Any value but 0 skips the step above; only a 1 is written back to 0.
  clearComingFromOtherScene();
}

void ConsentScript::Yes() {
  platform::Engine& e = engine();
  setDialog(false);
  e.prefs().setInt(Keys::showConsent, 1);
  e.prefs().setInt(Keys::setConsent, 1);
  initializeAds(true);
  e.time().setTimeScale(1.0);
  e.log().write(fmt::format("Consent: Yes pressed Consent Given {}", e.prefs().getInt(Keys::setConsent, 0)));
}

void ConsentScript::No() {
  platform::Engine& e = engine();
  setDialog(false);
  e.prefs().setInt(Keys::showConsent, 1);
  e.prefs().setInt(Keys::setConsent, 0);
  e.log().write(fmt::format("Consent: No pressed Consent Given {}", e.prefs().getInt(Keys::setConsent, 0)));
  e.time().setTimeScale(1.0);
  initializeAds(false);
}

void ConsentScript::Decline() {
  platform::Engine& e = engine();
  setDialog(false);
  e.prefs().setInt(Keys::setConsent, 0);
  e.log().write(fmt::format("Consent: Decline pressed Consent Given {}", e.prefs().getInt(Keys::setConsent, 0)));
  initializeAds(false);
  e.time().setTimeScale(1.0);
}

void ConsentScript::openPrivacyPolicy() {
  platform::Engine& e = engine();
  e.prefs().setInt(Keys::showConsent, 1);
  e.urls().open(PrivacyPolicy);
}

void ConsentScript::ShowConsentDialog() { setDialog(true); }

// A 1 left in the store would make the next launch's `onStart` skip both the dialog and the
// networks.
void ConsentScript::onQuit() { clearComingFromOtherScene(); }

void ConsentScript::reflect(platform::TypeBuilder<ConsentScript>& t) {
  t.field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
      .field("dialog", &ConsentScript::dialog)
      .op("Yes", &ConsentScript::Yes)
      .op("No", &ConsentScript::No)
      .op("Decline", &ConsentScript::Decline)
      .op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
      .op("ShowConsentDialog", &ConsentScript::ShowConsentDialog);
}

}  // namespace ads
