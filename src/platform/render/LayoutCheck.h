// A check of the screen as the player sees it: visible pieces that overlap where neither holds the
// other, texts that do not fit their boxes or stand on nothing but the world, pieces cut off by the
// screen's edge or lying under a banner. The pieces are the canvas's elements, the ad banners over
// them, what the GUI pass drew (the screen radar) and cameras that draw into a corner. A level
// designer runs it on every screen (the tests do, on every screen of the game).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiRect.h"

namespace platform {

class Engine;
class Font;

/// One piece of the screen, in reference-canvas pixels.
struct LayoutPiece {
  /// What it is: the object's path from its root ("Canvas/InGameUI/Coins"), "banner: Admob big
  /// banner", "GUI", "camera: RadarCamera".
  std::string name;
  UiRect::Rect rect;
  /// The extent of the piece's text as laid out (for a piece that has one); inside `rect` when
  /// it fits.
  bool hasText = false;
  UiRect::Rect textRect{0, 0, 0, 0};
};

/// What is wrong with the screen, one sentence a problem, in drawing order; empty when nothing is.
/// `font` measures the texts as the renderer lays them out. While a full-screen ad is open the ad
/// is the screen, and nothing is reported. Pieces under a full-screen panel of the canvas (a
/// popup's backdrop) are left out: the panel hides them from the player's hand and eye.
std::vector<std::string> checkLayout(Engine& engine, Font& font);

/// The pieces `checkLayout` looks at, for a test to name or a tool to draw.
std::vector<LayoutPiece> layoutPieces(Engine& engine, Font& font);

}  // namespace platform
