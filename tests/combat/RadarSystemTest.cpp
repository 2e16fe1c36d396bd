// The screen radar: scaling to the screen, placement by alignment, blips in range and inside the
// circle, the heading turning the map or the compass, the shared sweep, and what it skips.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RadarWorld.h"
#include "combat/RadarSystem.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace combat::tests {
namespace {

using platform::GuiQuad;
using platform::Object;
using platform::Vec2;
using platform::Vec3;
using Align = RadarSystem::AlignmentOfRadar;

void expectCorner(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class RadarSystemTest : public RadarWorld {
protected:
  /// A radar on its own object at the origin, top-left corner at (0, 0), blips of tag "Enemy"
  /// with the 16 x 16 icon "blip".
  RadarSystem& radar(const std::string& name = "Car") {
    Object& car = engine().createObject(name);
    RadarSystem& r = car.addComponent<RadarSystem>();
    r.PositionAlignment = Align::LeftTop;
    r.EnemyTag = {"Enemy"};
    r.Navtexture = {"blip"};
    return r;
  }

  Object& enemy(Vec3 at, const std::string& tag = "Enemy") {
    Object& o = engine().createObject("Enemy");
    o.setTag(tag);
    o.transform().setPosition(at);
    return o;
  }

  void SetUp() override {
    texture("blip", 16, 16);
    texture("compass", 32, 32);
    texture("bg", 64, 64);
    texture("sweep", 64, 64);
  }
};

TEST_F(RadarSystemTest, StartScalesSizeZoomAndOffsetFromTheReferenceScreen) {
  gui().setScreenSize(1920, 1280);
  RadarSystem& r = radar();
  r.PositionOffset = {10, 20};
  frames();
  EXPECT_FLOAT_EQ(r.Size, 800.0f);
  EXPECT_FLOAT_EQ(r.Scale, 0.5f);
  // The world width covered stays the same on every screen.
  EXPECT_FLOAT_EQ(r.Size * r.Scale, 400.0f);
  expectCorner(r.PositionOffset, {20, 40}, "offset");
  // Scaled once: later frames leave the values alone.
  frames(3);
  EXPECT_FLOAT_EQ(r.Size, 800.0f);
  EXPECT_FLOAT_EQ(r.Scale, 0.5f);
}

struct Placement {
  Align alignment;
  Vec2 corner;  // with the offset (10, 5) on a 960 x 640 screen and a 400-pixel radar
};

std::ostream& operator<<(std::ostream& os, const Placement& p) { return os << "alignment " << static_cast<int>(p.alignment); }

class RadarPlacementTest : public RadarSystemTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(RadarPlacementTest, AlignmentPutsTheSquareInItsCorner) {
  RadarSystem& r = radar();
  r.PositionAlignment = GetParam().alignment;
  r.PositionOffset = {10, 5};
  frames();
  expectCorner(r.position(), GetParam().corner, "corner");
}

INSTANTIATE_TEST_SUITE_P(Alignments, RadarPlacementTest,
                         ::testing::Values(Placement{Align::LeftTop, {10, 5}}, Placement{Align::RightTop, {570, 5}},
                                           Placement{Align::LeftBot, {10, 245}}, Placement{Align::RightBot, {570, 245}},
                                           // The top edge one radar size below the top of the screen.
                                           Placement{Align::MiddleTop, {290, 405}},
                                           Placement{Align::MiddleBot, {290, 245}},
                                           // The default spot replaces the editor's offset.
                                           Placement{Align::None, {8.5f, 221.4f}}));

TEST_F(RadarSystemTest, RightBotWithoutOffsetSitsInTheBottomRightCorner) {
  RadarSystem& r = radar();
  r.PositionAlignment = Align::RightBot;
  frames();
  expectCorner(r.position(), {560, 240}, "corner");
}

TEST_F(RadarSystemTest, NoneReplacesTheOffsetAndScalesWithTheScreen) {
  gui().setScreenSize(1920, 1280);
  RadarSystem& r = radar();
  r.PositionAlignment = Align::None;
  r.PositionOffset = {300, 300};
  frames();
  expectCorner(r.position(), {17, 442.8f}, "corner");
  expectCorner(r.PositionOffset, {17, 442.8f}, "offset");
}

TEST_F(RadarSystemTest, MiddleAlignmentsTakeHalfTheWidthInWholePixels) {
  gui().setScreenSize(961, 640);
  RadarSystem& r = radar();
  r.PositionAlignment = Align::MiddleBot;
  r.Size = 0;
  frames();
  expectCorner(r.position(), {480, 640}, "corner");
}

TEST_F(RadarSystemTest, AnUnknownAlignmentKeepsTheLastPosition) {
  RadarSystem& r = radar();
  r.PositionAlignment = Align::RightBot;
  frames();
  r.PositionAlignment = static_cast<Align>(9);
  r.PositionOffset = {50, 50};
  frames();
  expectCorner(r.position(), {560, 240}, "corner");
}

TEST_F(RadarSystemTest, EmptyPlayerFallsBackToItsOwnObjectAndABadZoomToOne) {
  RadarSystem& r = radar();
  r.Scale = -2;
  frames();
  EXPECT_EQ(r.Player.get(), &r.object());
  EXPECT_FLOAT_EQ(r.Scale, 1.0f);
  r.Scale = 0;
  frames();
  EXPECT_FLOAT_EQ(r.Scale, 1.0f);
}

TEST_F(RadarSystemTest, BlipPositionPutsThePlayerAtTheCentreWithPlusZUp) {
  RadarSystem& r = radar();
  Object& player = engine().createObject("Player");
  player.transform().setPosition({10, 3, 20});
  r.Player = &player;
  r.Scale = 2;
  frames();
  expectCorner(r.blipPosition({10, 50, 20}), {200, 200}, "the player's own spot, any height");
  // 40 world units to the right and 20 ahead, at 2 units a pixel.
  expectCorner(r.blipPosition({50, 0, 40}), {220, 190}, "right and ahead");
  engine().destroy(player);
  frames(2);
  // Each frame refills an empty player with the radar's own object (at the origin).
  expectCorner(r.blipPosition({0, 0, 0}), {200, 200}, "own object");
}

TEST_F(RadarSystemTest, BlipWithoutAPlayerIsAtTheOrigin) {
  RadarSystem& r = radar();
  // Before its first frame the radar has no player yet.
  expectCorner(r.blipPosition({60, 0, 80}), {0, 0}, "no player");
}

TEST_F(RadarSystemTest, ObjectInRangeIsDrawnCentredOnItsBlipAndOneJustOutsideIsNot) {
  radar();
  enemy({60, 0, 80});   // 100 units away: on the range limit
  enemy({60, 0, 81});   // just beyond it
  frames();
  const std::vector<GuiQuad> blips = quadsOf("blip");
  ASSERT_EQ(blips.size(), 1u);
  expectCorner(blips[0].corners[0], {252, 112}, "top left");
  expectCorner(blips[0].corners[2], {268, 128}, "bottom right");
}

struct Fit {
  float x;      // world x of the target; its blip lies this many pixels right of the centre
  bool drawn;
};

std::ostream& operator<<(std::ostream& os, const Fit& f) { return os << "x " << f.x; }

class RadarCircleTest : public RadarSystemTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(RadarCircleTest, BlipIsDrawnOnlyWhenTheWholeIconFitsInsideTheCircle) {
  RadarSystem& r = radar();
  r.Distance = 1000;
  enemy({GetParam().x, 0, 0});
  frames();
  EXPECT_EQ(quadsOf("blip").size(), GetParam().drawn ? 1u : 0u) << "blip " << GetParam().x << " pixels from the centre";
}

INSTANTIATE_TEST_SUITE_P(Edges, RadarCircleTest,
                         ::testing::Values(Fit{191, true}, Fit{191.9f, true}, Fit{192, false}, Fit{195, false},
                                           Fit{-195, false}, Fit{-150, true}));

TEST_F(RadarSystemTest, TargetAboveThePlayerIsAtTheCentreOnlyWhenWithinRange) {
  radar();
  enemy({0, 50, 0});
  frames();
  const std::vector<GuiQuad> blips = quadsOf("blip");
  ASSERT_EQ(blips.size(), 1u);
  expectCorner(blips[0].corners[0], {192, 192}, "centred");

  enemy({0, 150, 0});  // same spot on the map, but too far up
  frames();
  EXPECT_EQ(quadsOf("blip").size(), 1u);
}

TEST_F(RadarSystemTest, IconsShrinkWithAZoomAboveOneAndGrowWithTheIndicatorScale) {
  RadarSystem& r = radar();
  r.Scale = 2;
  r.ScaleIndicator = 3;
  enemy({0, 0, 0});
  frames();
  const std::vector<GuiQuad> blips = quadsOf("blip");
  ASSERT_EQ(blips.size(), 1u);
  // 3 x (16 / 2) = 24 pixels, centred on (200, 200).
  expectCorner(blips[0].corners[0], {188, 188}, "top left");
  expectCorner(blips[0].corners[2], {212, 212}, "bottom right");
}

TEST_F(RadarSystemTest, EachTagDrawsWithItsOwnIconAndATagWithoutIconIsSkipped) {
  texture("goal", 8, 8);
  RadarSystem& r = radar();
  r.EnemyTag = {"Enemy", "CompleteTag", "Friend"};
  r.Navtexture = {"blip", "goal"};  // one icon short
  enemy({10, 0, 0});
  enemy({0, 0, 30}, "CompleteTag");
  enemy({-10, 0, 0}, "Friend");
  frames();
  EXPECT_EQ(quadsOf("blip").size(), 1u);
  ASSERT_EQ(quadsOf("goal").size(), 1u);
  expectCorner(quadsOf("goal")[0].corners[0], {196, 166}, "goal ahead");
  EXPECT_EQ(gui().quads().size(), 2u);
}

TEST_F(RadarSystemTest, DestroyedObjectsDropOutAtTheNextPass) {
  radar();
  Object& a = enemy({10, 0, 0});
  enemy({-10, 0, 0});
  frames();
  EXPECT_EQ(quadsOf("blip").size(), 2u);
  engine().destroy(a);
  frames(2);
  EXPECT_EQ(quadsOf("blip").size(), 1u);
}

TEST_F(RadarSystemTest, DrawsBackgroundBlipsCompassAndSweepInOrderWithTheTint) {
  RadarSystem& r = radar();
  r.NavBG = "bg";
  r.NavCompass = "compass";
  r.radarRotate = "sweep";
  r.ColorMult = {1, 0.5f, 0.25f, 0.8f};
  enemy({10, 0, 0});
  frames();
  const std::vector<GuiQuad>& quads = gui().quads();
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0].texture, "bg");
  EXPECT_EQ(quads[1].texture, "blip");
  EXPECT_EQ(quads[2].texture, "compass");
  EXPECT_EQ(quads[3].texture, "sweep");
  for (const GuiQuad& q : quads) EXPECT_EQ(q.color, platform::Color(1, 0.5f, 0.25f, 0.8f)) << q.texture;
  expectCorner(quads[0].corners[0], {0, 0}, "background");
  expectCorner(quads[0].corners[2], {400, 400}, "background");
  // The compass at its own size on the reference screen, centred.
  expectCorner(quads[2].corners[0], {184, 184}, "compass");
  expectCorner(quads[2].corners[2], {216, 216}, "compass");
}

TEST_F(RadarSystemTest, CompassScalesWithTheScreen) {
  gui().setScreenSize(1920, 1280);
  RadarSystem& r = radar();
  r.NavCompass = "compass";
  frames();
  const std::vector<GuiQuad> compass = quadsOf("compass");
  ASSERT_EQ(compass.size(), 1u);
  // A radar of 800 pixels; a compass of 64 x 64 over its centre.
  expectCorner(compass[0].corners[0], {368, 368}, "top left");
  expectCorner(compass[0].corners[2], {432, 432}, "bottom right");
}

TEST_F(RadarSystemTest, HiddenOrSwitchedOffRadarDrawsNothingAndMissingTexturesAreSkipped) {
  RadarSystem& r = radar();
  r.NavBG = "bg";
  r.radarRotate = "sweep";
  enemy({10, 0, 0});
  r.Show = false;
  frames();
  EXPECT_TRUE(gui().quads().empty());
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 0);

  r.Show = true;
  r.setEnabled(false);
  frames();
  EXPECT_TRUE(gui().quads().empty());

  r.setEnabled(true);
  r.NavBG.clear();
  r.radarRotate.clear();
  frames();
  ASSERT_EQ(gui().quads().size(), 1u);
  EXPECT_EQ(gui().quads()[0].texture, "blip");
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 0);
}

TEST_F(RadarSystemTest, WithoutMapRotationTheCompassTurnsWithTheHeadingAndTheMapDoesNot) {
  RadarSystem& r = radar();
  r.NavCompass = "compass";
  r.object().transform().setEulerAngles({0, 90, 0});
  enemy({50, 0, 0});
  frames();
  const std::vector<GuiQuad> blips = quadsOf("blip");
  const std::vector<GuiQuad> compass = quadsOf("compass");
  ASSERT_EQ(blips.size(), 1u);
  ASSERT_EQ(compass.size(), 1u);
  // The target to the east stays to the right of the centre.
  expectCorner(blips[0].corners[0], {242, 192}, "blip");
  // The compass turned a quarter clockwise: its top-left corner is now at the top right.
  expectCorner(compass[0].corners[0], {216, 184}, "compass");
}

TEST_F(RadarSystemTest, WithMapRotationTheMapTurnsSoTheHeadingPointsUpAndTheCompassStaysStill) {
  RadarSystem& r = radar();
  r.NavCompass = "compass";
  r.MapRotation = true;
  r.object().transform().setEulerAngles({0, 90, 0});
  enemy({50, 0, 0});  // straight ahead of a vehicle heading east
  frames();
  const std::vector<GuiQuad> blips = quadsOf("blip");
  const std::vector<GuiQuad> compass = quadsOf("compass");
  ASSERT_EQ(blips.size(), 1u);
  ASSERT_EQ(compass.size(), 1u);
  // The blip's centre moved from (250, 200) to above the radar's centre.
  const Vec2 middle = (blips[0].corners[0] + blips[0].corners[2]) * 0.5f;
  expectCorner(middle, {200, 150}, "ahead is up");
  expectCorner(compass[0].corners[0], {184, 184}, "compass");
  expectCorner(compass[0].corners[2], {216, 216}, "compass");
}

TEST_F(RadarSystemTest, SweepTurnsOneDegreePerPassAndTwoRadarsTurnItTwiceAsFast) {
  RadarSystem& first = radar();
  first.radarRotate = "sweep";
  frames();
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 1);
  frames(9);
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 10);
  // The sweep is drawn in a group over the whole screen, turned by the angle about the centre.
  const std::vector<GuiQuad> sweep = quadsOf("sweep");
  ASSERT_EQ(sweep.size(), 1u);
  EXPECT_FLOAT_EQ(sweep[0].clip.width, 960.0f);
  EXPECT_FLOAT_EQ(sweep[0].clip.height, 640.0f);
  const float a = glm::radians(10.0f);
  expectCorner(sweep[0].corners[0], {200 - 200 * std::cos(a) + 200 * std::sin(a), 200 - 200 * std::sin(a) - 200 * std::cos(a)},
               "turned 10 degrees clockwise");

  RadarSystem& second = radar("Other");
  second.radarRotate = "sweep";
  frames(5);
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 20);
}

TEST_F(RadarSystemTest, SweepAngleOutlivesTheRadarAndCarriesOnPastTheTopOfTheIntRange) {
  RadarSystem& r = radar();
  r.radarRotate = "sweep";
  frames(3);
  engine().destroy(r.object());
  frames(2);
  const int kept = RadarSystem::statics(engine()).rotationAngle;
  EXPECT_GE(kept, 3);
  frames(2);
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, kept);

  RadarSystem::statics(engine()).rotationAngle = std::numeric_limits<int>::max();
  radar("Next").radarRotate = "sweep";
  frames();
  // 2^31 degrees is 128 degrees round the circle.
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 128);
  frames();
  EXPECT_EQ(RadarSystem::statics(engine()).rotationAngle, 129);
}

TEST_F(RadarSystemTest, SceneFileSetsTheEditorFields) {
  engine().scenes().addScene("1", nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Car", "components": [{"type": "RadarSystem", "Size": 200, "Distance": 50,
      "Navtexture": ["blip"], "EnemyTag": ["Enemy"], "NavBG": "bg", "PositionAlignment": 4,
      "PositionOffset": [-10, -20], "Scale": 2, "MapRotation": true, "Show": true,
      "ColorMult": [1, 1, 1, 0.5]}]},
    {"id": 2, "name": "Target", "tag": "Enemy", "position": [0, 0, 40]}
  ]})"));
  ASSERT_TRUE(engine().openFirstScene("1"));
  frames();
  const RadarSystem* r = engine().findByType<RadarSystem>();
  ASSERT_NE(r, nullptr);
  expectCorner(r->position(), {750, 420}, "bottom right, pulled in by the offset");
  ASSERT_EQ(quadsOf("bg").size(), 1u);
  ASSERT_EQ(quadsOf("blip").size(), 1u);
  // 40 units ahead at 2 units a pixel: 20 pixels above the centre (850, 520); the icon at half size.
  expectCorner(quadsOf("blip")[0].corners[0], {846, 496}, "blip");
  expectCorner(quadsOf("blip")[0].corners[2], {854, 504}, "blip");
  EXPECT_FLOAT_EQ(quadsOf("blip")[0].color.w, 0.5f);
}

}  // namespace
}  // namespace combat::tests
