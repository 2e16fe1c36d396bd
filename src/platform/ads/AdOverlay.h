// Placeholders for the simulated ads on screen: an open interstitial or rewarded video covers the
// whole canvas with a close button; banners sit at their positions. Each ad SDK adds its panels to
// the canvas overlay while it exists, so the renderer draws them and pointer input sends clicks on
// a close button to the ad (everything else under an open full-screen ad is blocked) without
// knowing of ads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CanvasOverlay.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Engine;
class AdmobAds;
class KestrelAds;

/// One placeholder, in reference-canvas pixels.
using AdPanel = OverlayPanel;

/// The placeholders for what the ad services show now, banners first, full-screen ads last (on
/// top). Makes the Admob and Kestrel services of `engine` if they do not exist yet.
std::vector<AdPanel> adPanels(Engine& engine);

/// The panels of one SDK, for its canvas-overlay source.
void addPanels(AdmobAds& admob, std::vector<AdPanel>& out);
void addPanels(KestrelAds& kestrel, std::vector<AdPanel>& out);

/// Where a banner of `width` x `height` reference pixels sits for an Admob position (as an int of
/// `AdPosition`).
UiRect::Rect bannerRect(int position, float width, float height);

}  // namespace platform
