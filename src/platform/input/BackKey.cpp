#include "platform/input/BackKey.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasOverlay.h"

namespace platform {

void pressBackKey(Engine& engine) {
  if (engine.service<CanvasOverlay>().closeTopFullScreen()) return;
  engine.input().pressKey("escape");
}

}  // namespace platform
