// The director of the virtual-camera rig: while enabled, it puts the main camera where the live
// virtual camera of highest priority is. Switching it off leaves the main camera to other code.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class VirtualCamera;

class CameraDirector : public Component {
public:
  /// The virtual camera shown in the last late frame while enabled; none when no camera was live.
  VirtualCamera* liveCamera() const { return live_.get(); }

  /// After the cameras have moved: picks the live camera and copies its pose to this object (the
  /// main camera carries the director).
  void onLateFrame() override;

  static void reflect(TypeBuilder<CameraDirector>&) {}

private:
  Ref<VirtualCamera> live_;
  std::vector<VirtualCamera*> cameras_;  // this frame's, kept to keep its capacity
};

}  // namespace platform
