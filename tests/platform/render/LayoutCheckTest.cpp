// The layout check on small canvases, one fault at a time: two buttons on top of each other, a label
// that does not fit, a parent's text under its child, a text over the bare world, a piece off the
// screen's edge, a button under a banner or a corner camera; and what it lets be: a child on its
// parent, pieces laid onto a bare panel, whatever a popup's full-screen backdrop covers, and an
// open full-screen ad.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RenderHarness.h"
#include "platform/render/Font.h"
#include "platform/render/LayoutCheck.h"
#include "platform/ui/CanvasOverlay.h"

namespace platform::tests {
namespace {

/// A canvas to sketch a screen on, and the check's verdict on it.
class Sketch {
public:
  Sketch() {
    std::string error;
    font_ = Font::load(std::filesystem::path(TORVANE_CONTENT_DIR) / "fonts" / "DejaVuSans.ttf", error);
    EXPECT_NE(font_, nullptr) << error;
  }

  /// A backdrop panel: an image and nothing else.
  Object& panel(const std::string& name, float x, float y, float w, float hgt, Object* parent = nullptr, float alpha = 1.0f) {
    Object& o = h.element(name, x, y, w, hgt, parent);
    o.addComponent<Image>().color = {0.1f, 0.1f, 0.2f, alpha};
    return o;
  }
  /// A button with a label, on an image of its own.
  Object& button(const std::string& name, float x, float y, float w, float hgt, const std::string& label = "OK", Object* parent = nullptr) {
    Object& o = panel(name, x, y, w, hgt, parent);
    o.addComponent<Button>();
    Text& t = o.addComponent<Text>();
    t.text = label;
    t.fontSize = 24;
    return o;
  }
  /// A bare label (a text and nothing under it of its own).
  Object& label(const std::string& name, float x, float y, float w, float hgt, const std::string& text, Object* parent = nullptr) {
    Object& o = h.element(name, x, y, w, hgt, parent);
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = 24;
    return o;
  }

  std::vector<std::string> problems() {
    h.frame0();
    return font_ ? checkLayout(h.engine(), *font_) : std::vector<std::string>{"no font"};
  }
  std::vector<std::string> pieces() {
    std::vector<std::string> names;
    if (font_)
      for (const LayoutPiece& p : layoutPieces(h.engine(), *font_)) names.push_back(p.name);
    return names;
  }

  RenderHarness h;

private:
  std::unique_ptr<Font> font_;
};

TEST(LayoutCheck, ACleanScreenHasNoProblems) {
  Sketch s;
  Object& bar = s.panel("Bar", 0, 580, 960, 60);
  s.button("Reset", 10, 8, 120, 44, "Reset", &bar);  // places are the parent's, from its bottom left
  s.button("Pause", 900, 8, 44, 44, "II", &bar);
  s.label("Clock", 380, 8, 200, 44, "01:30", &bar);
  EXPECT_EQ(s.problems(), std::vector<std::string>{});
  EXPECT_EQ(s.pieces(), (std::vector<std::string>{"Bar", "Bar/Reset", "Bar/Pause", "Bar/Clock"}));
}

TEST(LayoutCheck, EachFaultIsNamed) {
  struct Case {
    const char* fault;
    std::function<void(Sketch&)> build;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"two buttons on top of each other",
       [](Sketch& t) {
         t.button("Counter", 15, 586, 170, 44, "0/2");
         t.button("Reset", 20, 591, 130, 36, "Reset");
       },
       "Counter and Reset overlap"},
      {"a label longer than its box",
       [](Sketch& t) { t.button("Badge", 100, 100, 120, 44, "1500 coins and more"); },
       "the text \"1500 coins and more\" of Badge needs"},
      {"a parent's text under its child",
       [](Sketch& t) {
         Object& coins = t.button("Coins", 100, 100, 160, 44, "1234567");
         t.panel("Icon", 60, 7, 30, 30, &coins);  // over the middle of the number
       },
       "the text \"1234567\" of Coins runs under Coins/Icon"},
      {"a text over the bare world",
       [](Sketch& t) { t.label("Checkpoint", 300, 400, 300, 50, "Checkpoint"); },
       "the text \"Checkpoint\" of Checkpoint stands on the world with nothing under it"},
      {"a piece off the screen's edge",
       [](Sketch& t) { t.button("Pause", 930, 600, 60, 44, "II"); },
       "Pause is cut off by the screen's edge"},
      {"a button under a camera's corner view",
       [](Sketch& t) {
         t.h.camera({0, 0, 0, 1}).viewportRect = {0.75f, 0.75f, 0.25f, 0.25f};
         t.button("Extra", 700, 500, 150, 44, "+30 s");
       },
       "camera: Camera and Extra overlap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Sketch fresh;
    c.build(fresh);
    const std::vector<std::string> found = fresh.problems();
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found.front());
    EXPECT_EQ(found.front().rfind(c.problem, 0), 0u) << found.front();
  }
}

TEST(LayoutCheck, PiecesLaidOntoAPanelOrAChildOnItsParentAreNoOverlap) {
  Sketch s;
  Object& window = s.panel("Window", 200, 200, 560, 300);
  s.label("Title", 20, 220, 520, 60, "Level complete", &window);
  s.button("Next", 130, 100, 300, 60, "Next level", &window);
  EXPECT_EQ(s.problems(), std::vector<std::string>{});
  // Siblings of a bare panel laid wholly onto it, as a popup's buttons on its window; the window
  // under the popup's full-screen backdrop is out of the player's reach.
  Object& popup = s.panel("Popup", 0, 0, 960, 640, nullptr, 0.6f);
  s.panel("Frame", 300, 100, 360, 160, &popup);
  s.button("Yes", 320, 120, 150, 50, "Yes", &popup);
  s.button("No", 490, 120, 150, 50, "No", &popup);
  EXPECT_EQ(s.problems(), std::vector<std::string>{});
  EXPECT_EQ(s.pieces(), (std::vector<std::string>{"Popup", "Popup/Frame", "Popup/Yes", "Popup/No"}));
  // A button that only partly lies on the panel is an overlap.
  s.button("Maybe", 630, 190, 100, 40, "Maybe", &popup);
  EXPECT_EQ(s.problems(), (std::vector<std::string>{"Popup/Frame and Popup/Maybe overlap"}));
}

TEST(LayoutCheck, ABannerCoversNoPieceAndAnOpenAdIsTheScreen) {
  Sketch s;
  s.button("Menu", 700, 100, 200, 60, "Menu");
  OverlayPanel banner;
  banner.rect = {660, 0, 300, 250};
  banner.label = "Admob big banner";
  std::vector<OverlayPanel> shown{banner};
  const int source = s.h.engine().service<CanvasOverlay>().addSource([&](std::vector<OverlayPanel>& out) {
    out.insert(out.end(), shown.begin(), shown.end());
  });
  EXPECT_EQ(s.problems(), (std::vector<std::string>{"Menu and banner: Admob big banner overlap"}));
  OverlayPanel ad;
  ad.rect = {0, 0, 960, 640};
  ad.label = "Admob interstitial";
  ad.fullScreen = true;
  shown.push_back(ad);
  EXPECT_EQ(s.problems(), std::vector<std::string>{}) << "the ad is all the player sees";
  s.h.engine().service<CanvasOverlay>().removeSource(source);
}

}  // namespace
}  // namespace platform::tests
