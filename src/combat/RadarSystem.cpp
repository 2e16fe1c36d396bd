#include "combat/RadarSystem.h"

#include <algorithm>
#include <limits>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Gui.h"

namespace combat {

namespace {

/// The reference screen the designer's sizes and positions are given for.
constexpr float referenceWidth = 960.0f;
constexpr float referenceHeight = 640.0f;

}  // namespace

void RadarSystem::onStart() {
  const platform::Gui& gui = engine().service<platform::Gui>();
  const float w = static_cast<float>(gui.screenWidth());
  const float h = static_cast<float>(gui.screenHeight());
  Size = Size * (w / referenceWidth);
  Scale = Scale * (referenceWidth / w);
  PositionOffset = platform::Vec2(PositionOffset.x * (w / referenceWidth), PositionOffset.y * (h / referenceHeight));
}

void RadarSystem::onFrame() {
  if (!Player) Player = platform::Ref<platform::Object>(&object());
  if (!(Scale > 0.0f)) Scale = 1.0f;

  const platform::Gui& gui = engine().service<platform::Gui>();
  const int screenW = gui.screenWidth();
  const float w = static_cast<float>(screenW);
  const float h = static_cast<float>(gui.screenHeight());
  // The middle alignments take half the width in whole pixels.
  const float halfW = static_cast<float>(screenW / 2);
  platform::Vec2 corner;
  switch (PositionAlignment) {
    case AlignmentOfRadar::None:
      // The designer's default spot on the left; it replaces whatever offset the editor set.
      inposition = PositionOffset = platform::Vec2(w / referenceWidth * 8.5f, h / referenceHeight * 221.4f);
      return;
    case AlignmentOfRadar::LeftTop: corner = {0, 0}; break;
    case AlignmentOfRadar::RightTop: corner = {w - Size, 0}; break;
    case AlignmentOfRadar::LeftBot: corner = {0, h - Size}; break;
    case AlignmentOfRadar::RightBot: corner = {w - Size, h - Size}; break;
    // The top edge sits one radar size below the top of the screen.
    case AlignmentOfRadar::MiddleTop: corner = {halfW - Size * 0.5f, Size}; break;
    case AlignmentOfRadar::MiddleBot: corner = {halfW - Size * 0.5f, h - Size}; break;
    default: return;  // an unknown alignment leaves the radar where it was
  }
  inposition = corner + PositionOffset;
}

platform::Vec2 RadarSystem::blipPosition(const platform::Vec3& world) const {
  const platform::Object* player = Player.get();
  if (!player) return {0, 0};
  const platform::Vec3 p = player->transform().position();
  const float half = Size * Scale * 0.5f;
  return {inposition.x + ((world.x - p.x) + half) / Scale, inposition.y + (half - (world.z - p.z)) / Scale};
}

void RadarSystem::drawBlips(platform::Gui& gui, const std::string& tag, const std::string& icon) {
  const platform::Object* player = Player.get();
  if (!player) return;
  const platform::Vec3 origin = player->transform().position();
  const glm::ivec2 iconSize = gui.textureSize(icon);
  const platform::Vec2 middle = centre();
  const float s = std::max(Scale, 1.0f);
  engine().findAllByTag(tag, found_);
  for (const platform::Object* target : found_) {
    const platform::Vec3 at = target->transform().position();
    if (glm::distance(at, origin) > Distance * Scale) continue;
    const platform::Vec2 p = blipPosition(at);
    // Only blips whose whole icon fits inside the radar circle.
    if (glm::distance(p, middle) + static_cast<float>(iconSize.x / 2) >= Size * 0.5f) continue;
    const float bw = ScaleIndicator * (static_cast<float>(iconSize.x) / s);
    const float bh = ScaleIndicator * (static_cast<float>(iconSize.y) / s);
    gui.drawTexture({p.x - bw * 0.5f, p.y - bh * 0.5f, bw, bh}, icon);
  }
}

void RadarSystem::onGui() {
  if (!Show) return;
  platform::Gui& gui = engine().service<platform::Gui>();
  gui.beginPass();
  gui.setColor(ColorMult);
  const platform::Vec2 middle = centre();
  const float yaw = transform().eulerAngles().y;
  if (MapRotation) gui.rotateAroundPivot(-yaw, middle);
  const platform::GuiRect square{inposition.x, inposition.y, Size, Size};
  if (!NavBG.empty()) gui.drawTexture(square, NavBG);
  for (std::size_t i = 0; i < EnemyTag.size(); ++i) {
    // A tag without its icon has nothing to draw with.
    if (i >= Navtexture.size()) break;
    drawBlips(gui, EnemyTag[i], Navtexture[i]);
  }
  // Undoes the map's turn when it turned; otherwise turns the compass and sweep with the heading.
  gui.rotateAroundPivot(yaw, middle);

  const float w = static_cast<float>(gui.screenWidth());
  const float h = static_cast<float>(gui.screenHeight());
  if (!NavCompass.empty()) {
    const glm::ivec2 size = gui.textureSize(NavCompass);
    const float cw = static_cast<float>(size.x) * w / referenceWidth;
    const float ch = static_cast<float>(size.y) * h / referenceHeight;
    gui.drawTexture({middle.x - cw * 0.5f, middle.y - ch * 0.5f, cw, ch}, NavCompass);
  }
  if (!radarRotate.empty()) {
    gui.beginGroup({0, 0, w, h});
    int& angle = statics(engine()).rotationAngle;
    // One degree per pass for ever; at the top of the int range it carries on from the same
    // angle of the circle instead of overflowing.
    angle = angle < std::numeric_limits<int>::max() ? angle + 1 : angle % 360 + 1;
    gui.rotateAroundPivot(static_cast<float>(angle), middle);
    gui.drawTexture(square, radarRotate);
    gui.endGroup();
  }
}

void RadarSystem::reflect(platform::TypeBuilder<RadarSystem>& t) {
  using R = RadarSystem;
  t.readOnly("inposition", &R::inposition)
      .field("Size", &R::Size)
      .field("Distance", &R::Distance)
      .field("Navtexture", &R::Navtexture)
      .field("Friend", &R::Friend)
      .field("EnemyTag", &R::EnemyTag)
      .field("NavCompass", &R::NavCompass)
      .field("radarRotate", &R::radarRotate)
      .field("NavBG", &R::NavBG)
      .field("PositionOffset", &R::PositionOffset)
      .field("PositionAlignment", &R::PositionAlignment)
      .field("Scale", &R::Scale)
      .field("ScaleIndicator", &R::ScaleIndicator)
      .field("MapRotation", &R::MapRotation)
      .field("Player", &R::Player)
      .field("Show", &R::Show)
      .field("ColorMult", &R::ColorMult);
  t.staticField("rotationAngle", &Statics::rotationAngle);
}

}  // namespace combat
