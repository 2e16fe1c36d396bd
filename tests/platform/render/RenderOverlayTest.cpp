// What is drawn over the canvas: the immediate-mode GUI's textures (turned about a pivot), the ad
// placeholders read from the simulated ad services, particles in the world, and screenshots.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/RenderHarness.h"
#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Gui.h"

namespace platform::tests {
namespace {

// Checks what is drawn over the canvas by setting up components or ad services, running a frame
// and reading single pixels back. The fixture opens a window and adds a black camera before each
// test, so a pixel nothing has drawn on reads as black. State changes show up only after another
// frame, which is why the tests call frame() between a change and its check. Pixels read with at()
// count rows from the top, while atReference() counts them from the bottom. The headless test
// stays off the fixture because it needs a harness with no window.
class RenderOverlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    h.openWindow();
    h.camera({0, 0, 0, 1});
  }
  RenderHarness h;
};

/// Draws a texture during the GUI pass, as the screen radar does.
class GuiPainter : public Component {
public:
  std::string texture;
  GuiRect rect;
  float angle = 0;
  Vec2 pivot{0, 0};
  void onGui() override {
    Gui& gui = engine().service<Gui>();
    gui.beginPass();
    gui.setColor({1, 1, 1, 1});
    // The turn has to be set before the texture is drawn for it to apply to that texture.
    gui.rotateAroundPivot(angle, pivot);
    gui.drawTexture(rect, texture);
  }
};

TEST_F(RenderOverlayTest, GuiTexturesAreDrawnInScreenPixelsFromTheTopLeft) {
  h.texture("blip", 4, 4, {0, 255, 0, 255});
  GuiPainter& p = h.engine().createObject("Radar").addComponent<GuiPainter>();
  p.texture = "blip";
  // Covers x 100 to 300 and y 50 to 70, so (200, 60) lies inside and (200, 90) just below.
  p.rect = {100, 50, 200, 20};  // a wide flat bar near the top
  h.frame();
  EXPECT_TRUE(near(h.at(200, 60), 0, 255, 0)) << h.at(200, 60);
  EXPECT_TRUE(near(h.at(200, 90), 0, 0, 0)) << h.at(200, 90);
  // A quarter turn about the bar's left end stands it upright, going down the screen.
  p.angle = 90;
  // The middle of the bar's left edge. Turned clockwise on screen, the bar covers x 90 to 110 and
  // y 60 to 260, so (95, 150) is now inside and (200, 60) is not.
  p.pivot = {100, 60};
  h.frame();
  EXPECT_TRUE(near(h.at(95, 150), 0, 255, 0)) << h.at(95, 150);
  EXPECT_TRUE(near(h.at(200, 60), 0, 0, 0)) << h.at(200, 60);
}

TEST_F(RenderOverlayTest, OpenInterstitialCoversTheScreenAndBannersSitAtTheirPlaces) {
  // Green fills the whole reference area, so a pixel that is not green must come from an ad.
  Object& panel = h.element("Panel", 0, 0, 960, 640);
  panel.addComponent<Image>().color = {0, 1, 0, 1};
  auto& admob = h.engine().service<AdmobAds>();
  auto banner = admob.createBannerView("banner", AdSize::Banner, AdPosition::Top);
  banner->loadAd(AdRequest());
  banner->show();
  auto big = admob.createBannerView("big", AdSize::MediumRectangle, AdPosition::BottomRight);
  big->loadAd(AdRequest());  // loaded but never shown: not drawn
  h.frame();
  // The banner (320 x 50) sits at the top centre over the green panel.
  EXPECT_FALSE(near(h.atReference(480, 615), 0, 255, 0)) << h.atReference(480, 615);
  EXPECT_TRUE(near(h.atReference(480, 500), 0, 255, 0)) << h.atReference(480, 500);
  // This point would fall inside a 300 x 250 ad in the bottom right corner, so green here shows
  // that loading alone draws nothing.
  EXPECT_TRUE(near(h.atReference(900, 50), 0, 255, 0)) << h.atReference(900, 50);
  auto ad = admob.createInterstitial("inter");
  ad->loadAd(AdRequest());
  ad->show();
  h.frame();
  // The wide tolerance of 60 makes this check stricter: a slight tint over the green would still
  // count as green and fail.
  EXPECT_FALSE(near(h.atReference(480, 320), 0, 255, 0, 60)) << h.atReference(480, 320);
  EXPECT_FALSE(near(h.atReference(20, 20), 0, 255, 0, 60)) << h.atReference(20, 20);
  ad->close();
  h.frame();
  EXPECT_TRUE(near(h.atReference(20, 20), 0, 255, 0)) << h.atReference(20, 20);
}

TEST_F(RenderOverlayTest, KestrelAdOnScreenCoversTheScreen) {
  Object& panel = h.element("Panel", 0, 0, 960, 640);
  panel.addComponent<Image>().color = {0, 1, 0, 1};
  auto& kestrel = h.engine().service<KestrelAds>();
  kestrel.initialize("1", true);
  h.frame();
  ASSERT_TRUE(kestrel.isReady());
  kestrel.show();
  h.frame();
  EXPECT_FALSE(near(h.atReference(20, 20), 0, 255, 0, 60)) << h.atReference(20, 20);
}

TEST_F(RenderOverlayTest, ExplosionParticlesShowAroundTheEmitter) {
  Object& o = h.engine().createObject("Boom");
  ParticleEmitter& e = o.addComponent<ParticleEmitter>();  // plays on enable
  e.effect = ParticleEmitter::Effect::Explosion;
  e.size = 1.5f;
  // The emitter was enabled before its effect was chosen, so it is played again to burst as an
  // explosion.
  e.Play();
  h.frame();
  ASSERT_GT(e.particles().size(), 10u);
  int lit = 0;
  // Samples every fourth pixel of a 200 x 200 square around the window's centre, 2500 points in
  // all, of which more than 50 must be lit.
  for (int y = 220; y < 420; y += 4)
    for (int x = 380; x < 580; x += 4) {
      const Pixel p = h.at(x, y);
      if (p.r > 60) ++lit;
    }
  EXPECT_GT(lit, 50);
}

TEST_F(RenderOverlayTest, ScreenCaptureWritesWhatIsOnScreenAndCaptureScalesIt) {
  Object& panel = h.element("Panel", 0, 0, 480, 320);
  panel.addComponent<Image>().color = {1, 0, 0, 1};
  h.frame();
  ASSERT_TRUE(h.engine().service<ScreenCapture>().captureScreenshot("Shot1.png", 1));
  int w = 0, hh = 0, n = 0;
  // Asking for 4 channels fixes the stride, so a pixel's red is at (row * 960 + column) * 4
  // whatever the file holds.
  unsigned char* px = stbi_load((h.engine().dataDir() / "Shot1.png").string().c_str(), &w, &hh, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(hh, 640);
  // Bottom-left quarter red (image rows from the top).
  EXPECT_EQ(px[(600 * 960 + 10) * 4], 255);
  EXPECT_EQ(px[(10 * 960 + 10) * 4], 0);
  stbi_image_free(px);

  std::string error;
  ASSERT_TRUE(h.engine().service<Renderer>().capture(h.dir() / "big.png", 2, error)) << error;
  // Reads only the image's size, without decoding its pixels.
  ASSERT_TRUE(stbi_info((h.dir() / "big.png").string().c_str(), &w, &hh, &n));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(hh, 1280);
}

TEST(RenderHeadlessTest, WithoutAWindowNothingIsDrawnAndScreenshotsSaySo) {
  RenderHarness h;
  Renderer& r = h.engine().service<Renderer>();
  EXPECT_FALSE(r.ready());
  r.renderFrame();
  int w = -1, hh = -1;
  EXPECT_TRUE(r.readPixels(w, hh).empty());
  std::string error;
  EXPECT_FALSE(r.capture(h.dir() / "x.png", 1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(h.engine().service<ScreenCapture>().captureScreenshot("Screenshot1.png", 1));
  // A failed capture must not leave a file behind either.
  EXPECT_FALSE(std::filesystem::exists(h.engine().dataDir() / "Screenshot1.png"));
}

}  // namespace
}  // namespace platform::tests
