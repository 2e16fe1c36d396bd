// The start-up overlay of the main menu: on the first menu load of the process it shows the splash
// with its disclaimer and then reveals the menu; when a level has just returned it reveals the menu
// at once; on other loads it plays a short splash.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

/// On a full-screen object of the menu scene that carries an Image.
class loading : public platform::Component {
public:
  /// The menu root that carries the MMController.
  platform::Ref<platform::Object> Mainmenu;
  /// The full-screen fade panel; carries a PlayUIAnim and a PanelAnimation.
  platform::Ref<platform::Object> fadePanel;
  /// The disclaimer shown on the splash; has a child named "Text".
  platform::Ref<platform::Object> disclaimer;

  /// The direct path after a level: disclaimer hidden, own image off, the menu prepared and its
  /// main panel shown, the direct-entry flag cleared. The overlay object stays active.
  void DirectLS();
  /// The splash: 3 s of splash, the fade, 2 s more, then the menu (first load of the process); or
  /// a frame, the fade, 1 s, then the menu (later loads).
  platform::Sequence st();

  /// When the scene starts it: the direct path or the splash, then one trigger of the fade panel.
  void onStart() override;

  static void reflect(platform::TypeBuilder<loading>& t);

private:
  void playFade();
  void revealMenu(bool firstLoad);
};

}  // namespace frontend
