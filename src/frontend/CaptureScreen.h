// The keyboard screenshot utility: each press of K writes the screen to the next numbered file,
// Screenshot1.png, Screenshot2.png, ..., in the player's data folder; the next number is stored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

class CaptureScreen : public platform::Component {
public:
  /// When the scene starts it: the counter from "Screenshot" (default 1).
  void onStart() override;
  /// Each frame in which K goes down: capture at scale 1 into "Screenshot" + counter + ".png", then
  /// raise the counter and store it (also when the capture failed, as on a headless run).
  void onFrame() override;

  static void reflect(platform::TypeBuilder<CaptureScreen>& t);

private:
  int counter = 1;
};

}  // namespace frontend
