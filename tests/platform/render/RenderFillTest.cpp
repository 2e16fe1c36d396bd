// Filled images: a fill amount below 1 covers the matching part of the rectangle, from the side
// (or the sweep) its fill method and origin name.
#include <gtest/gtest.h>

#include "platform/RenderHarness.h"

namespace platform::tests {
namespace {

// One fill setting and the points that tell whether the right part was drawn. The origin's meaning
// depends on the method: 0 is left, bottom or clockwise from the top, and 1 is right, top or
// counter-clockwise.
struct FillCase {
  // Also ends the generated test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  Image::FillMethod method;
  int origin;
  float amount;
  // Reference points inside the 200 x 200 rect at (100, 100): expected filled or not.
  std::vector<std::pair<Vec2, bool>> probes;
};

class RenderFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(RenderFillTest, CoversTheRightPart) {
  const FillCase& c = GetParam();
  RenderHarness h;
  h.openWindow();
  // The black background is what unfilled points are expected to show.
  h.camera({0, 0, 0, 1});
  Object& bar = h.element("Bar", 100, 100, 200, 200);
  Image& img = bar.addComponent<Image>();
  img.color = {1, 1, 1, 1};
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.fillAmount = c.amount;
  h.frame();
  for (const auto& [p, filled] : c.probes) {
    // Probes are offsets from the rectangle's bottom left corner, with y going up, so (10, 100)
    // reads the canvas at (110, 200).
    const Pixel px = h.atReference(100 + p.x, 100 + p.y);
    EXPECT_EQ(near(px, 255, 255, 255), filled) << c.name << " at (" << p.x << ", " << p.y << "): " << px;
    // Not being white is not enough: a grey or tinted pixel would pass the check above, so an
    // unfilled point must be plain background.
    if (!filled) {
      EXPECT_TRUE(near(px, 0, 0, 0)) << c.name << " at (" << p.x << ", " << p.y << "): " << px;
    }
  }
}

// Linear cases probe 5 units either side of the cut: a quarter from the top fills 200 * 0.25 = 50
// units, so the edge is at y = 150, with 155 filled and 145 not. Radial cases probe inside the
// quadrants, away from the sweep's edges. The last two cover the ends of the range: 0 draws
// nothing and 1.5 fills the whole rectangle like 1.
INSTANTIATE_TEST_SUITE_P(
    Fills, RenderFillTest,
    ::testing::Values(
        FillCase{"HalfFromLeft", Image::FillMethod::Horizontal, 0, 0.5f, {{{10, 100}, true}, {{95, 100}, true}, {{105, 100}, false}, {{190, 100}, false}}},
        FillCase{"HalfFromRight", Image::FillMethod::Horizontal, 1, 0.5f, {{{10, 100}, false}, {{95, 100}, false}, {{105, 100}, true}, {{190, 100}, true}}},
        FillCase{"HalfFromBottom", Image::FillMethod::Vertical, 0, 0.5f, {{{100, 10}, true}, {{100, 95}, true}, {{100, 105}, false}, {{100, 190}, false}}},
        FillCase{"QuarterFromTop", Image::FillMethod::Vertical, 1, 0.25f, {{{100, 190}, true}, {{100, 155}, true}, {{100, 145}, false}, {{100, 10}, false}}},
        FillCase{"RadialHalfIsTheRightSide", Image::FillMethod::Radial, 0, 0.5f,
                 {{{150, 150}, true}, {{150, 50}, true}, {{50, 150}, false}, {{50, 50}, false}}},
        FillCase{"RadialQuarterIsTheTopRight", Image::FillMethod::Radial, 0, 0.25f,
                 {{{150, 150}, true}, {{190, 110}, true}, {{150, 50}, false}, {{50, 150}, false}}},
        FillCase{"RadialQuarterCounterClockwiseIsTheTopLeft", Image::FillMethod::Radial, 1, 0.25f,
                 {{{50, 150}, true}, {{150, 150}, false}, {{50, 50}, false}}},
        FillCase{"EmptyShowsNothing", Image::FillMethod::Horizontal, 0, 0.0f, {{{10, 100}, false}, {{190, 100}, false}}},
        FillCase{"AboveOneIsFull", Image::FillMethod::Radial, 0, 1.5f, {{{10, 10}, true}, {{190, 190}, true}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::tests
