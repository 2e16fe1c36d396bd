// Where UI elements land on the 960 x 640 reference canvas: anchors, pivot, offset and size against
// the parent's rectangle, and the transform's local position that UI tweens move on top of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/EngineHarness.h"
#include "platform/anim/TweenPosition.h"
#include "platform/ui/UiRect.h"

namespace platform::tests {
namespace {

// The fields are filled by position in the tables below. local comes last with a default of zero,
// so a row may leave it out. Coordinates start at the bottom left, with y going up.
struct Layout {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec3 local{0, 0, 0};
};

// The returned reference is to a component on an object held by the engine, so it must not be used
// after the engine is gone. Without a parent the element is laid out on the canvas itself.
UiRect& element(Engine& engine, const std::string& name, const Layout& l, Object* parent = nullptr) {
  Object& o = engine.createObject(name, parent);
  UiRect& r = o.addComponent<UiRect>();
  r.anchorMin = l.anchorMin;
  r.anchorMax = l.anchorMax;
  r.pivot = l.pivot;
  r.anchoredPosition = l.anchoredPosition;
  r.sizeDelta = l.sizeDelta;
  o.transform().setLocalPosition(l.local);
  return r;
}

// A failure is reported at a line in this helper, so the label has to tell which case it was.
void expectRect(const UiRect::Rect& r, const UiRect::Rect& expected, const std::string& label) {
  EXPECT_FLOAT_EQ(r.x, expected.x) << label;
  EXPECT_FLOAT_EQ(r.y, expected.y) << label;
  EXPECT_FLOAT_EQ(r.width, expected.width) << label;
  EXPECT_FLOAT_EQ(r.height, expected.height) << label;
}

TEST(UiRect, AnchorsPivotOffsetSizeAndLocalPositionOnTheCanvas) {
  struct Case {
    const char* name;
    Layout layout;
    UiRect::Rect expected;
  };
  // Size is the anchor span times the parent's size plus sizeDelta; position is the anchor point
  // plus offset and local position, less pivot times size. "centred": x = 0.5 x 960 - 0.5 x 100 =
  // 430. "stretched with a margin": width = 960 - 40 = 920, x = 480 - 460 = 20. "top bar": y = 640
  // - 5 - 1 x 40 = 595.
  const std::vector<Case> cases = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, {430, 270, 100, 100}},
      {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}}, {10, 20, 50, 60}},
      {"top-right corner, pivot at its own corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {850, 580, 100, 50}},
      {"stretched over the canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 960, 640}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10, 920, 620}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}}, {0, 595, 960, 40}},
      // z, the depth a tween may carry along, does not move a rectangle.
      {"moved by its transform", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {25, -15, 7}},
       {455, 255, 100, 100}},
      {"moved by its transform and offset", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {-30, 5, 0}}, {-20, 25, 50, 60}},
  };
  EngineHarness h;
  // The elements share one engine but have no parent, so none shifts another.
  for (const Case& c : cases) expectRect(element(h.engine(), c.name, c.layout).rect(), c.expected, c.name);
}

TEST(UiRect, ChildFollowsItsParentsTransformOffsetAndAddsItsOwn) {
  EngineHarness h;
  // The parent sits at (100, 100) + its transform's (-50, 30): (50, 130), 400 x 200.
  UiRect& parent = element(h.engine(), "Window", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {-50, 30, 0}});
  UiRect& child = element(h.engine(), "Strip", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 0, 0}},
                          &parent.object());
  expectRect(parent.rect(), {50, 130, 400, 200}, "parent");
  // Its centre is the parent's centre (250, 230) moved by its own (10, 0).
  expectRect(child.rect(), {210, 205, 100, 50}, "child");
  // No frame runs between the move and the next check, so rect() has to reflect the new position
  // at once.
  child.transform().setLocalPosition({0, 0, 0});
  expectRect(child.rect(), {200, 205, 100, 50}, "child back at its anchored place");
}

TEST(UiRect, APositionTweenSlidesTheRectangle) {
  // 50 frames a second makes each frame 0.02 s, so the 10 frames below are 0.2 s.
  EngineHarness h(50);
  UiRect& strip = element(h.engine(), "Strip", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 300}});
  expectRect(strip.rect(), {80, 170, 800, 300}, "before the slide");
  auto& tween = strip.object().addComponent<TweenPosition>();
  tween.from = {0, 0, 0};
  tween.to = {-1000, 0, 0};
  tween.duration = 0.5f;
  h.frames(10);
  // 0.2 of 0.5 s is 0.4 of the way: 0.4 x -1000 = -400, and 80 - 400 = -320.
  expectRect(strip.rect(), {-320, 170, 800, 300}, "0.2 s into the 0.5 s slide");
  h.frames(20);
  // 30 frames are 0.6 s, past the end; the tween must stop at its target, 80 - 1000 = -920, and
  // not run on.
  expectRect(strip.rect(), {-920, 170, 800, 300}, "after the slide");
}

}  // namespace
}  // namespace platform::tests
