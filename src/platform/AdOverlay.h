// Placeholders for the simulated ads on screen: an open interstitial or rewarded video covers the
// whole canvas with a close button; banners sit at their positions. The renderer draws this and
// pointer input sends clicks on a close button to the ad (everything else under an open
// full-screen ad is blocked).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/UiRect.h"

namespace platform {

class Engine;

/// One placeholder, in reference-canvas pixels.
struct AdPanel {
  UiRect::Rect rect;
  /// What it is ("Admob interstitial", "Kestrel video", "Admob banner", ...).
  std::string label;
  bool fullScreen = false;
  /// The close button of a full-screen ad, and what closing it does (empty for banners).
  UiRect::Rect closeRect{0, 0, 0, 0};
  std::function<void()> close;
};

/// The placeholders for what the ad services show now, banners first, full-screen ads last (on
/// top). Reads the Admob and Kestrel services of `engine` (making them if they do not exist yet).
std::vector<AdPanel> adPanels(Engine& engine);

/// Where a banner of `width` x `height` reference pixels sits for an Admob position (as an int of
/// `AdPosition`).
UiRect::Rect bannerRect(int position, float width, float height);

}  // namespace platform
