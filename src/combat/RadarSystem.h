// The screen radar of combat and mission levels: a square in a corner of the screen, drawn with the
// immediate-mode GUI, with a background, one blip per tagged object within range, a compass and a
// rotating sweep. Sizes are set for a 960 x 640 reference screen and scaled to the real one.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Gui;
class Object;
}  // namespace platform

namespace combat {

/// One per radar; owned by its object (the player's vehicle, or a HUD object that rides with it).
/// Textures are PNG names in content/textures; every object reference points at scene objects it
/// does not own. The health component switches it off while the rear view shows.
class RadarSystem : public platform::Component {
public:
  /// Where on the screen the radar square sits.
  enum class AlignmentOfRadar : int { None = 0, LeftTop = 1, RightTop = 2, LeftBot = 3, RightBot = 4, MiddleTop = 5, MiddleBot = 6 };

  /// Process statics: the sweep angle is shared by every radar of the process and never reset.
  struct Statics {
    /// Angle of the sweep in degrees; each GUI pass of any radar with a sweep adds one.
    int rotationAngle = 0;
  };
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  // Fields in the order the level designer sees them.

private:
  /// Top-left corner of the radar square in GUI pixels (origin top left, y down); placed each frame.
  platform::Vec2 inposition{0, 0};

public:
  /// Side of the radar square in pixels; scaled to the screen width when the scene starts it.
  float Size = 400.0f;
  /// Range of the blips in world units, before multiplying by `Scale`.
  float Distance = 100.0f;
  /// Blip icon for each entry of `EnemyTag`, same index.
  std::vector<std::string> Navtexture;
  /// Icon for friendly objects; kept for the scene, nothing draws it.
  std::string Friend;
  /// Tags of the objects to show, looked up afresh on every GUI pass.
  std::vector<std::string> EnemyTag;
  /// Compass rose over the centre; empty: none.
  std::string NavCompass;
  /// Sweep overlay, drawn over the whole square and spun; empty: none.
  std::string radarRotate;
  /// Background of the radar square; empty: none.
  std::string NavBG;
  /// Offset in pixels added to the aligned corner; scaled to the screen when the scene starts it.
  platform::Vec2 PositionOffset{0, 0};
  /// Where on the screen the radar sits.
  AlignmentOfRadar PositionAlignment = AlignmentOfRadar::None;
  /// World units per radar pixel (zoom); scaled to the screen width when the scene starts it.
  float Scale = 1.0f;
  /// Size factor of the blip icons.
  float ScaleIndicator = 1.0f;
  /// true: the map turns so that the radar object's heading points up; false: world +z stays up
  /// and the compass and sweep turn instead.
  bool MapRotation = false;
  /// The object at the radar's centre; empty: the radar's own object (filled in each frame).
  platform::Ref<platform::Object> Player;
  /// Draw the radar at all.
  bool Show = true;
  /// Tint of everything the radar draws.
  platform::Color ColorMult{1, 1, 1, 1};

  /// When the scene starts it: scales `Size`, `Scale` and `PositionOffset` from the 960 x 640
  /// reference screen to the real one, so that `Size` x `Scale` world units fit on any screen.
  void onStart() override;
  /// Each frame: falls back to its own object for `Player`, replaces a non-positive `Scale` by 1
  /// and places the square by `PositionAlignment`.
  void onFrame() override;
  /// Each GUI pass while enabled: background, blips, compass and sweep, tinted by `ColorMult`.
  void onGui() override;

  /// Where a world point shows on the screen: the player at the centre of the square, world +x to
  /// the right, +z up, height ignored; (0, 0) when there is no player object.
  platform::Vec2 blipPosition(const platform::Vec3& world) const;
  /// The top-left corner of the radar square as last placed.
  platform::Vec2 position() const { return inposition; }
  /// The centre of the radar square.
  platform::Vec2 centre() const { return inposition + platform::Vec2(Size * 0.5f, Size * 0.5f); }

  static void reflect(platform::TypeBuilder<RadarSystem>& t);

private:
  void drawBlips(platform::Gui& gui, const std::string& tag, const std::string& icon);
  std::vector<platform::Object*> found_;  // the tag's objects this pass, kept to keep its capacity
};

}  // namespace combat
