// The consent flow of the first scene: asks the player once whether ads may be personalised,
// stores the answer and starts the ad networks with it through the ad placement manager. Until the
// player answers, game time stands still.
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace platform {
class Engine;
}

namespace ads {

/// One per first scene, beside the ad manager; its operations are bound to the dialog's buttons.
class ConsentScript : public platform::Component {
public:
  /// Address of the privacy-policy page. Left empty in the scene, it is taken from the build's
  /// game setting "privacyPolicyUrl" when the component is created.
  std::string PrivacyPolicy;
  /// The consent dialog panel with its buttons.
  platform::Ref<platform::Object> dialog;

  /// True while the dialog is still due ("showConsent" is 0, the default).
  static bool showConsent(platform::Engine& engine);
  /// True when the stored answer is not 0 ("setConsent").
  static bool getuserconsent(platform::Engine& engine);

  /// Answer button: personalised ads. Hides the dialog, stores both keys as 1, starts the networks
  /// with consent and lets game time run.
  void Yes();
  /// Answer button: no personalised ads. Hides the dialog, stores "showConsent" 1 and "setConsent"
  /// 0, lets game time run and starts the networks without consent.
  void No();
  /// Answer button: not now. Hides the dialog and stores "setConsent" 0 but leaves "showConsent",
  /// so the next start asks again; starts the networks without consent and lets game time run.
  void Decline();
  /// Privacy-policy button: stores "showConsent" 1 and opens `PrivacyPolicy` in the system
  /// browser. The dialog and the stopped game time stay until an answer.
  void openPrivacyPolicy();
  /// Shows the dialog again (for a button that reopens it); game time is left as it is.
  void ShowConsentDialog();

  /// When created: an empty `PrivacyPolicy` takes the build's address.
  void onCreate() override;
  /// When the scene starts it: time stops while the dialog is due; then, unless the player comes
  /// from another scene (which is cleared instead), the dialog shows or the stored answer starts
  /// the networks.
  void onStart() override;
  /// When the app quits: a pending "Coming_From_OtherScene" is cleared.
  void onQuit() override;

  static void reflect(platform::TypeBuilder<ConsentScript>& t);

private:
  void setDialog(bool shown);
  void initializeAds(bool consent);
  void clearComingFromOtherScene();
};

}  // namespace ads
