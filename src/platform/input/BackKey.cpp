/*
 * Checks a snapshot of the open panels and gives the press either to a full-screen one or to the
 * game's input, never to both.
 */
#include "platform/input/BackKey.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasOverlay.h"

namespace platform {

bool pressBackKey(Engine& engine, const std::function<void()>& beforeClosingAd) {
  CanvasOverlay& overlay = engine.service<CanvasOverlay>();
  const std::vector<OverlayPanel> open = overlay.panels();
  if (std::any_of(open.begin(), open.end(), [](const OverlayPanel& p) { return p.fullScreen; })) {
    // Calling an empty std::function would throw, and the default argument is empty.
    if (beforeClosingAd) beforeClosingAd();
    overlay.closeTopFullScreen();
    return true;
  }
  engine.input().pressKey("escape");
  return false;
}

}  // namespace platform
