// The canvas and GUI geometry behind drawing and clicks, without a window: where elements sit,
// which one a point hits, how the reference canvas fits a window, and what the immediate-mode GUI
// records for rotations and groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/RenderHarness.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Gui.h"

namespace platform::tests {
namespace {

void expectRect(const UiRect::Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST(RenderCanvasTest, ElementsComeInDrawingOrderWithTheirRectangles) {
  RenderHarness h;
  Object& panel = h.element("Panel", 100, 100, 400, 300);
  panel.addComponent<Image>();
  Object& holder = h.engine().createObject("Holder", &panel);  // nothing drawn, no UiRect
  Object& bare = h.engine().createObject("Bare", &holder);     // drawn, but no UiRect
  bare.addComponent<Text>().text = "hi";
  Object& hidden = h.element("Hidden", 0, 0, 10, 10, &panel);
  hidden.addComponent<Image>();
  hidden.setActive(false);
  const auto elements = collectCanvas(h.engine());
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].object, &panel);
  expectRect(elements[0].rect, 100, 100, 400, 300);
  // The bare text sits as a fresh UiRect would: 100 x 100 at the centre of the panel.
  EXPECT_EQ(elements[1].object, &bare);
  expectRect(elements[1].rect, 250, 200, 100, 100);
}

TEST(RenderCanvasTest, HitTestFindsTheTopmostElementAndItsButton) {
  RenderHarness h;
  Object& button = h.element("Button", 100, 100, 200, 100);
  Button& b = button.addComponent<Button>();
  Object& label = h.element("Label", 10, 10, 50, 50, &button);
  label.addComponent<Text>();
  const auto elements = collectCanvas(h.engine());
  const CanvasElement* onLabel = hitTest(elements, {120, 120});
  ASSERT_NE(onLabel, nullptr);
  EXPECT_EQ(onLabel->object, &label);
  EXPECT_EQ(onLabel->clickTarget, &b);
  EXPECT_EQ(hitTest(elements, {250, 150})->object, &button);
  EXPECT_EQ(hitTest(elements, {50, 50}), nullptr);
}

TEST(RenderCanvasTest, ReferenceCanvasFitsWindowsOfEveryShape) {
  struct Case {
    int w, h;
    float scale, originX, originY;
  };
  for (const Case& c : {Case{960, 640, 1, 0, 0}, Case{1920, 1280, 2, 0, 0}, Case{1920, 1080, 1.6875f, 150, 0}, Case{800, 800, 800.0f / 960, 0, 133.33333f}}) {
    const CanvasLayout l = CanvasLayout::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(l.origin.x, c.originX, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(l.origin.y, c.originY, 1e-3) << c.w << "x" << c.h;
    // The window's centre is the canvas's centre, and the round trip is exact.
    const Vec2 centre = l.toReference({c.w * 0.5f, c.h * 0.5f});
    EXPECT_NEAR(centre.x, 480, 1e-3);
    EXPECT_NEAR(centre.y, 320, 1e-3);
    const Vec2 back = l.toWindowBottomUp({480, 320});
    EXPECT_NEAR(back.x, c.w * 0.5f, 1e-3);
    EXPECT_NEAR(back.y, c.h * 0.5f, 1e-3);
  }
  EXPECT_EQ(CanvasLayout::fit(0, -5).width, 1);
}

TEST(RenderCanvasTest, GuiRotatesAboutThePivotClockwiseAndGroupsOffsetAndClip) {
  RenderHarness h;
  h.frame0();
  Gui& gui = h.engine().service<Gui>();
  gui.beginPass();
  gui.setColor({1, 0, 0, 0.5f});
  gui.rotateAroundPivot(90, {100, 100});
  gui.drawRect({100, 50, 20, 10});  // top left corner 50 px above the pivot
  ASSERT_EQ(gui.quads().size(), 1u);
  const GuiQuad& q = gui.quads()[0];
  // A quarter turn clockwise on a y-down screen takes "above" to "right of".
  EXPECT_NEAR(q.corners[0].x, 150, 1e-4);
  EXPECT_NEAR(q.corners[0].y, 100, 1e-4);
  EXPECT_EQ(q.color, Color(1, 0, 0, 0.5f));

  gui.beginPass();
  EXPECT_EQ(gui.color(), Color(1, 1, 1, 1));
  gui.beginGroup({200, 100, 50, 50});
  gui.drawRect({10, 10, 5, 5});
  gui.endGroup();
  gui.endGroup();  // unmatched: ignored with a log line
  const GuiQuad& g = gui.quads().back();
  EXPECT_NEAR(g.corners[0].x, 210, 1e-4);
  EXPECT_NEAR(g.corners[0].y, 110, 1e-4);
  EXPECT_FLOAT_EQ(g.clip.x, 200);
  EXPECT_FLOAT_EQ(g.clip.width, 50);
  EXPECT_TRUE(std::any_of(h.log().begin(), h.log().end(), [](const std::string& l) { return l.find("EndGroup") != std::string::npos; }));
  // The next frame starts with nothing drawn.
  h.frame0();
  EXPECT_TRUE(gui.quads().empty());
}

TEST(RenderCanvasTest, GuiReadsTextureSizesWithoutAWindow) {
  RenderHarness h;
  h.texture("blip", 16, 24, {255, 0, 0, 255});
  Gui& gui = h.engine().service<Gui>();
  EXPECT_EQ(gui.textureSize("blip"), glm::ivec2(16, 24));
  EXPECT_EQ(gui.textureSize("missing"), glm::ivec2(0, 0));
  EXPECT_EQ(gui.textureSize("../escape"), glm::ivec2(0, 0));
  // A picture outside content/ is never read, however the name reaches it.
  std::filesystem::copy_file(h.dir() / "content" / "textures" / "blip.png", h.dir() / "outside.png");
  EXPECT_EQ(gui.textureSize((h.dir() / "outside").string()), glm::ivec2(0, 0));
  EXPECT_EQ(gui.textureSize("../../outside"), glm::ivec2(0, 0));
  EXPECT_EQ(gui.screenWidth(), 960);
  EXPECT_EQ(gui.screenHeight(), 640);
}

}  // namespace
}  // namespace platform::tests
