// Drawing through SDL's offscreen driver: a camera filming a coloured box, canvas panels, texts and
// buttons over it, checked pixel by pixel in known places.
#include <gtest/gtest.h>

#include "platform/RenderHarness.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"

#include <fstream>

namespace platform::tests {
namespace {

class RenderSceneTest : public ::testing::Test {
protected:
  void SetUp() override { h.openWindow(); }

  // A red 4 x 4 x 4 box at the origin, lit flat (ambient 1) so its colour reads back exactly.
  MeshRenderer& redBox(int layer = 0) {
    Object& o = h.engine().createObject("Box");
    o.setLayer(layer);
    o.transform().setLocalScale({4, 4, 4});
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.color = {1, 0, 0, 1};
    return m;
  }
  void flatLight() {
    Object& o = h.engine().createObject("Sun");
    o.transform().setEulerAngles({90, 0, 0});
    o.addComponent<Light>().ambient = 1.0f;
  }

  RenderHarness h;
};

TEST_F(RenderSceneTest, CameraClearsToItsColourAndDrawsTheBoxInTheMiddle) {
  h.camera({0, 0, 1, 1});
  redBox();
  flatLight();
  h.frame();
  ASSERT_EQ(h.width(), 960);
  ASSERT_EQ(h.height(), 640);
  EXPECT_TRUE(near(h.at(480, 320), 255, 0, 0)) << h.at(480, 320);
  EXPECT_TRUE(near(h.at(10, 10), 0, 0, 255)) << h.at(10, 10);
  EXPECT_TRUE(near(h.at(950, 630), 0, 0, 255)) << h.at(950, 630);
}

TEST_F(RenderSceneTest, SunlitBoxIsShadedNotFlat) {
  h.camera({0, 0, 0, 1});
  Object& box = h.engine().createObject("Box");
  box.transform().setLocalScale({4, 4, 4});
  box.transform().setEulerAngles({30, 40, 0});
  box.addComponent<MeshRenderer>().color = {1, 1, 1, 1};
  h.frame();  // the default sun, from above and in front
  // Two faces of the turned box show different brightness.
  const Pixel left = h.at(440, 330), right = h.at(530, 330);
  EXPECT_GT(left.r + right.r, 100);
  EXPECT_NE(left.r, right.r) << left << " " << right;
}

TEST_F(RenderSceneTest, EmissionBringsAShadedFaceBackToItsOwnColour) {
  h.camera({0, 0, 1, 1});
  Object& o = h.engine().createObject("Sun");
  o.transform().setEulerAngles({90, 0, 0});  // from straight above: the face the camera sees is unlit
  o.addComponent<Light>().ambient = 0.2f;
  MeshRenderer& box = redBox();
  struct Case {
    float emission;
    int red;
  };
  for (const Case& c : {Case{0.0f, 51}, Case{0.5f, 153}, Case{1.0f, 255}, Case{3.0f, 255}}) {
    box.emission = c.emission;
    h.frame();
    EXPECT_TRUE(near(h.at(480, 320), c.red, 0, 0)) << "emission " << c.emission << ": " << h.at(480, 320);
  }
}

TEST_F(RenderSceneTest, NoCameraStillDrawsTheCanvas) {
  Object& panel = h.element("Panel", 100, 100, 200, 100);
  panel.addComponent<Image>().color = {0, 1, 0, 1};
  h.frame();
  EXPECT_TRUE(near(h.atReference(200, 150), 0, 255, 0)) << h.atReference(200, 150);
  const Pixel outside = h.atReference(500, 500);
  EXPECT_LT(outside.r + outside.g + outside.b, 90) << outside;
}

TEST_F(RenderSceneTest, CanvasPanelTextAndButtonDrawOverTheWorld) {
  h.camera({0, 0, 1, 1});
  redBox();
  flatLight();
  Object& panel = h.element("Panel", 20, 20, 300, 120);
  panel.addComponent<Image>().color = {0, 1, 0, 1};
  Object& label = h.element("Label", 400, 500, 400, 80);
  label.addComponent<Image>().color = {0, 0, 0, 1};
  Text& text = label.addComponent<Text>();
  text.text = "TORVANE";
  text.fontSize = 60;
  text.color = {1, 1, 1, 1};
  Object& button = h.element("Button", 700, 40, 200, 80);
  button.addComponent<Button>();
  h.frame();

  EXPECT_TRUE(near(h.atReference(170, 80), 0, 255, 0)) << h.atReference(170, 80);
  // The plain button backdrop is light grey.
  EXPECT_TRUE(near(h.atReference(800, 80), 235, 235, 235)) << h.atReference(800, 80);
  // The label's box holds white glyph pixels and black gaps, so the text was drawn.
  int white = 0, black = 0;
  for (int y = 505; y < 575; ++y)
    for (int x = 405; x < 795; ++x) {
      const Pixel p = h.atReference(static_cast<float>(x), static_cast<float>(y));
      if (near(p, 255, 255, 255, 30)) ++white;
      else if (near(p, 0, 0, 0, 30)) ++black;
    }
  EXPECT_GT(white, 1000);
  EXPECT_GT(black, 5000);
  // The world still shows where the canvas leaves it free.
  EXPECT_TRUE(near(h.at(480, 320), 255, 0, 0)) << h.at(480, 320);
}

TEST_F(RenderSceneTest, ButtonLooksDifferentWhenNotInteractable) {
  h.camera({0, 0, 0, 1});
  Object& a = h.element("Usable", 100, 100, 200, 80);
  a.addComponent<Image>().color = {1, 1, 1, 1};
  a.addComponent<Button>();
  Object& b = h.element("Locked", 400, 100, 200, 80);
  b.addComponent<Image>().color = {1, 1, 1, 1};
  b.addComponent<Button>().interactable = false;
  h.frame();
  const Pixel usable = h.atReference(200, 140), locked = h.atReference(500, 140);
  EXPECT_TRUE(near(usable, 255, 255, 255)) << usable;
  // The disabled tint (0.78, half transparent) over a black background.
  EXPECT_TRUE(near(locked, 99, 99, 99, 14)) << locked;
}

TEST_F(RenderSceneTest, CanvasScalesUniformlyToTheWindow) {
  RenderHarness big;
  big.openWindow(1920, 1280);
  Object& panel = big.element("Panel", 0, 0, 480, 320);  // the bottom-left quarter
  panel.addComponent<Image>().color = {1, 0, 1, 1};
  big.frame();
  ASSERT_EQ(big.width(), 1920);
  EXPECT_TRUE(near(big.at(900, 1270), 255, 0, 255)) << big.at(900, 1270);
  EXPECT_TRUE(near(big.at(10, 700), 255, 0, 255)) << big.at(10, 700);
  EXPECT_FALSE(near(big.at(1000, 1270), 255, 0, 255)) << big.at(1000, 1270);
  EXPECT_FALSE(near(big.at(10, 600), 255, 0, 255)) << big.at(10, 600);
}

TEST_F(RenderSceneTest, CornerCameraSeesOnlyItsLayers) {
  // The main camera sees everything but layer 8; the corner camera only layer 8.
  h.camera({0, 0, 1, 1}, ~(1 << 8));
  Camera& radar = h.camera({0, 0, 0, 1}, 1 << 8);
  radar.viewportRect = {0.75f, 0.75f, 0.25f, 0.25f};
  radar.depth = 1;
  redBox(8);
  flatLight();
  h.frame();
  // Window top right is the corner viewport (y counted from the top here).
  EXPECT_TRUE(near(h.at(840, 80), 255, 0, 0)) << h.at(840, 80);
  EXPECT_TRUE(near(h.at(730, 10), 0, 0, 0)) << h.at(730, 10);
  EXPECT_TRUE(near(h.at(480, 320), 0, 0, 255)) << h.at(480, 320);
}

TEST_F(RenderSceneTest, ShadowsDarkenTheGroundOnHighGraphicsOnly) {
  Camera& cam = h.camera({0, 0, 0, 1});
  Object& ground = h.engine().createObject("Ground");
  ground.transform().setLocalScale({40, 0.2f, 40});
  ground.addComponent<MeshRenderer>().color = {1, 1, 1, 1};
  Object& block = h.engine().createObject("Block");
  block.transform().setPosition({0, 3, 0});
  block.transform().setLocalScale({3, 0.5f, 3});
  block.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
  Object& sun = h.engine().createObject("Sun");
  sun.transform().setEulerAngles({90, 0, 0});  // straight down
  sun.addComponent<Light>().ambient = 0.3f;
  // Low and in front, the camera sees the ground under the block below the block itself.
  cam.transform().setPosition({0, 2, -12});
  cam.transform().lookAt({0, 0.1f, 0});
  h.engine().service<Renderer>().setGraphics(GraphicsQuality::High);
  h.frame();
  const Pixel high = h.at(480, 320);
  h.engine().service<Renderer>().setGraphics(GraphicsQuality::Low);
  h.frame();
  const Pixel low = h.at(480, 320);
  EXPECT_GT(low.r, 200) << low;
  EXPECT_LT(high.r, low.r - 60) << high << " vs " << low;
}

TEST_F(RenderSceneTest, MissingTextureIsLoggedOnceAndDrawsThePlainColour) {
  h.camera({0, 0, 0, 1});
  Object& panel = h.element("Panel", 100, 100, 100, 100);
  Image& img = panel.addComponent<Image>();
  img.color = {0, 0, 1, 1};
  img.sprite = "nothing-here";
  h.frame();
  h.frame();
  EXPECT_TRUE(near(h.atReference(150, 150), 0, 0, 255)) << h.atReference(150, 150);
  int lines = 0;
  for (const auto& l : h.log())
    if (l.find("nothing-here") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

TEST_F(RenderSceneTest, SpriteTexturesAreDrawnTinted) {
  h.texture("patch", 8, 8, {255, 255, 0, 255});
  h.camera({0, 0, 0, 1});
  Object& panel = h.element("Panel", 100, 100, 100, 100);
  Image& img = panel.addComponent<Image>();
  img.sprite = "patch";
  img.color = {1, 0.5f, 1, 1};
  h.frame();
  EXPECT_TRUE(near(h.atReference(150, 150), 255, 128, 0)) << h.atReference(150, 150);
}

TEST_F(RenderSceneTest, TextureOffsetScrollsTheTexture) {
  // A 2 x 1 texture: red on the left, blue on the right.
  const unsigned char px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  ASSERT_TRUE(stbi_write_png((h.dir() / "content" / "textures" / "split.png").string().c_str(), 2, 1, 4, px, 8));
  h.camera({0, 0, 0, 1});
  flatLight();
  MeshRenderer& box = redBox();
  box.color = {1, 1, 1, 1};
  box.texture = "split";
  h.frame();
  const Pixel a = h.at(420, 320), b = h.at(540, 320);
  ASSERT_TRUE(near(a, 255, 0, 0, 40) || near(a, 0, 0, 255, 40)) << a;
  ASSERT_TRUE(near(b, 255, 0, 0, 40) || near(b, 0, 0, 255, 40)) << b;
  EXPECT_NE(a.r > 128, b.r > 128) << a << " " << b;
  // Half a texture's width along: the two halves change places.
  box.textureOffset = {0.5f, 0};
  h.frame();
  EXPECT_EQ(h.at(420, 320).r > 128, b.r > 128) << h.at(420, 320);
  EXPECT_EQ(h.at(540, 320).r > 128, a.r > 128) << h.at(540, 320);
}

TEST_F(RenderSceneTest, SkyClearPaintsItsGradientAndHazesOnlyFarThings) {
  Camera& cam = h.camera({0, 0, 1, 1});
  cam.clearFlags = Camera::ClearFlags::Sky;
  cam.fieldOfView = 90;
  // Without a Sky in the scene the camera clears to its background colour.
  h.frame();
  EXPECT_TRUE(near(h.at(10, 10), 0, 0, 255)) << h.at(10, 10);

  Sky& sky = h.engine().createObject("Sky").addComponent<Sky>();
  sky.zenith = {0, 0, 1, 1};
  sky.horizon = {1, 1, 1, 1};
  sky.ground = {0, 1, 0, 1};
  sky.fogStart = 20;
  sky.fogEnd = 60;
  sky.fogAmount = 1;
  flatLight();
  // Two red boxes on the left and right of the view, one near and one far beyond the haze.
  MeshRenderer& nearBox = redBox();
  nearBox.transform().setPosition({-4, 0, 0});
  nearBox.transform().setLocalScale({1, 1, 1});
  MeshRenderer& farBox = redBox();
  farBox.transform().setPosition({70, 0, 90});
  farBox.transform().setLocalScale({20, 20, 20});
  h.frame();
  // Looking level with a 90 degree view: the top edge is 45 degrees up, the middle row is the
  // horizon, the bottom edge looks 45 degrees down at the ground colour.
  const Pixel top = h.at(480, 2), horizon = h.at(200, 319), bottom = h.at(200, 637);
  EXPECT_GT(top.b, top.r + 60) << "blue towards the zenith " << top;
  EXPECT_TRUE(near(horizon, 255, 255, 255, 20)) << "white at the horizon " << horizon;
  EXPECT_TRUE(near(bottom, 0, 255, 0, 20)) << "the ground colour below " << bottom;
  EXPECT_TRUE(near(h.at(352, 320), 255, 0, 0)) << "the near box is its own red " << h.at(352, 320);
  EXPECT_TRUE(near(h.at(704, 320), 255, 255, 255, 20)) << "the far one fades into the horizon " << h.at(704, 320);

  // Another kind of clear keeps the world free of haze.
  cam.clearFlags = Camera::ClearFlags::SolidColor;
  h.frame();
  EXPECT_TRUE(near(h.at(704, 320), 255, 0, 0)) << h.at(704, 320);
}

TEST_F(RenderSceneTest, MeshesOutsideACamerasViewAreLeftOutAndThoseReachingIntoItAreDrawn) {
  h.camera({0, 0, 1, 1});
  flatLight();
  redBox().transform().setLocalScale({1, 1, 1});  // in front of the camera
  MeshRenderer& behind = redBox();
  behind.transform().setPosition({0, 0, -40});
  MeshRenderer& aside = redBox();
  aside.transform().setPosition({120, 0, 0});
  // Centred out of view, but scaled so wide that its near side reaches the left of the picture.
  MeshRenderer& wide = redBox();
  wide.transform().setLocalScale({40, 1, 1});
  wide.transform().setPosition({-24, 3, 0});
  h.frame();
  EXPECT_EQ(h.engine().service<Renderer>().drawnMeshes(), 2u);
  EXPECT_TRUE(near(h.at(480, 320), 255, 0, 0)) << h.at(480, 320);
  EXPECT_TRUE(near(h.at(20, 175), 255, 0, 0)) << "the wide box's end " << h.at(20, 175);
  // Moved into view, a mesh is drawn again.
  aside.transform().setPosition({3, -2, 0});
  h.frame();
  EXPECT_EQ(h.engine().service<Renderer>().drawnMeshes(), 3u);
}

// Closed meshes draw only the faces turned to the camera: a box shows whichever way its scale
// mirrors it, and a ground strip seen along the track shows its end rather than its hollow.
TEST_F(RenderSceneTest, ClosedMeshesShowTheirOuterFacesMirroredOrNot) {
  h.camera({0, 0, 1, 1});
  flatLight();
  MeshRenderer& box = redBox();
  for (const Vec3 scale : {Vec3(4, 4, 4), Vec3(-4, 4, 4), Vec3(4, -4, 4), Vec3(-4, -4, -4)}) {
    box.transform().setLocalScale(scale);
    h.frame();
    EXPECT_TRUE(near(h.at(480, 320), 255, 0, 0)) << "scale " << scale.x << " " << scale.y << " " << scale.z << ": " << h.at(480, 320);
  }
  box.setEnabled(false);
  MeshRenderer& strip = h.engine().createObject("Ground").addComponent<MeshRenderer>();
  strip.shape = MeshRenderer::Shape::TerrainStrip;
  strip.heights = {2, 2.5f, 2, 1.5f};
  strip.width = 4;
  strip.thickness = 4;
  strip.color = {1, 0, 0, 1};
  h.frame();
  EXPECT_TRUE(near(h.at(480, 320), 255, 0, 0)) << "the strip's end " << h.at(480, 320);
}

TEST_F(RenderSceneTest, SeeThroughMeshesBlendOverWhatIsBehindThemWhateverTheirOrder) {
  h.camera({0, 0, 0, 1});
  flatLight();
  // Made first, in front: half see-through red. Made later, behind it: solid blue.
  MeshRenderer& glass = redBox();
  glass.color = {1, 0, 0, 0.5f};
  glass.transform().setLocalScale({2, 2, 0.2f});
  MeshRenderer& wall = redBox();
  wall.color = {0, 0, 1, 1};
  wall.transform().setPosition({0, 0, 5});
  h.frame();
  // The glass's back and front faces each lay half red over the blue behind them.
  EXPECT_TRUE(near(h.at(480, 320), 191, 0, 64, 16)) << "red over blue " << h.at(480, 320);
  // Above the glass, the wall shows as it is.
  EXPECT_TRUE(near(h.at(480, 255), 0, 0, 255)) << h.at(480, 255);
}

TEST_F(RenderSceneTest, ModelFacesKeepTheirMaterialsAndOnlyPaintTakesTheRenderersColour) {
  std::filesystem::create_directories(h.dir() / "content" / "meshes");
  std::ofstream(h.dir() / "content" / "meshes" / "palette.mtl")
      << "newmtl paint\nKd 1 1 1\nnewmtl glass\nKd 0 1 0\nnewmtl lamp\nKd 1 1 0\nillum 0\n";
  // Three squares facing the camera side by side: painted, glass, lamp.
  std::ofstream(h.dir() / "content" / "meshes" / "panels.obj")
      << "mtllib palette.mtl\nv -3 -1 0\nv -1 -1 0\nv -1 1 0\nv -3 1 0\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
         "v 1 -1 0\nv 3 -1 0\nv 3 1 0\nv 1 1 0\nusemtl paint\nf 1 2 3 4\nusemtl glass\nf 5 6 7 8\nusemtl lamp\nf 9 10 11 12\n";
  h.camera({0, 0, 0, 1});
  Object& sun = h.engine().createObject("Sun");
  sun.transform().setEulerAngles({0, 90, 0});  // along +X: square on to nothing the camera sees
  sun.addComponent<Light>().ambient = 0.5f;
  Object& o = h.engine().createObject("Panels");
  MeshRenderer& m = o.addComponent<MeshRenderer>();
  m.shape = MeshRenderer::Shape::Obj;
  m.mesh = "panels";
  m.color = {1, 0, 0, 1};
  h.frame();
  // The camera at z = -10 looking along +Z sees x = -2 on its left and x = 2 on its right.
  const Pixel painted = h.at(480 - 96, 320), glass = h.at(480, 320), lamp = h.at(480 + 96, 320);
  EXPECT_TRUE(near(painted, 128, 0, 0, 16)) << "the renderer's red in half light " << painted;
  EXPECT_TRUE(near(glass, 0, 128, 0, 16)) << "the glass's own green in half light " << glass;
  EXPECT_TRUE(near(lamp, 255, 255, 0, 8)) << "the lamp at full brightness, sun or no sun " << lamp;
}

}  // namespace
}  // namespace platform::tests
