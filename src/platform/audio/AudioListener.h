// The ears of the scene, on the main camera: while it is enabled the scene's playing sources are
// heard; disabled, all game sound is silent. Headless runs have no sound device and stay silent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class AudioListener : public Component {
public:
  /// Whether the listener passes sound on now: enabled on an active object.
  bool hearing() const { return isActiveAndEnabled(); }

  static void reflect(TypeBuilder<AudioListener>&) {}
};

}  // namespace platform
