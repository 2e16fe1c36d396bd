// A model turning in a UI element: the ModelView's copy of its prefab is inert (no body joins the
// world, no sound starts) and takes the overrides; the renderer draws it inside the element's
// rectangle only, turning with real time, and what comes after the element covers it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/RenderHarness.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ModelView.h"

namespace platform::tests {
namespace {

using nlohmann::json;

// A long low "car": a body box 4 along Z, 1 wide and 1 tall, on a rigid body with a running engine.
void addCarPrefab(Engine& engine) {
  json body = {{"id", "Body"}, {"name", "Body"}, {"parent", "Car"}, {"scale", {1, 1, 4}},
               {"components", {{{"type", "MeshRenderer"}, {"color", {1, 1, 1, 1}}}}}};
  json car = {{"id", "Car"}, {"name", "Car"},
              {"components", {{{"type", "Rigidbody"}}, {{"type", "AudioSource"}, {"clip", "engine"}, {"loop", true}}}}};
  engine.scenes().addPrefab("TestCar", {{"objects", {car, body}}});
}

ModelView& view(RenderHarness& h, float x, float y, float w, float hgt, float heading, float turnSpeed = 0) {
  Object& o = h.element("Card", x, y, w, hgt);
  ModelView& v = o.addComponent<ModelView>();
  v.prefab = "TestCar";
  v.overrides = {{"Body", {{"MeshRenderer", {{"color", {1, 0, 0, 1}}}}}}};
  v.heading = heading;
  v.turnSpeed = turnSpeed;
  v.elevation = 0;
  return v;
}

TEST(RenderModelView, TheCopyIsInertAndTakesTheOverrides) {
  RenderHarness h;
  addCarPrefab(h.engine());
  ModelView& v = view(h, 100, 100, 400, 200, 0);
  h.frame0();
  h.frame0();
  Object* model = v.model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->parent(), &v.object());
  EXPECT_FALSE(model->activeSelf());
  EXPECT_TRUE(h.engine().findAllByType<Rigidbody>().empty()) << "no body of the copy is in play";
  EXPECT_FALSE(model->getComponent<AudioSource>()->isPlaying()) << "nor is its engine heard";
  ASSERT_EQ(model->children().size(), 1u);
  EXPECT_EQ(model->children()[0]->getComponent<MeshRenderer>()->color, Color(1, 0, 0, 1));

  ModelView& missing = h.element("Empty", 0, 0, 10, 10).addComponent<ModelView>();
  missing.prefab = "NoSuchPrefab";
  h.frame0();
  EXPECT_EQ(missing.model(), nullptr);
  int said = 0;
  for (const std::string& line : h.log()) said += line.rfind("ModelView \"Empty\" shows nothing", 0) == 0;
  EXPECT_EQ(said, 1);
}

TEST(RenderModelView, HeadingsRunOnRealTimeAndWrap) {
  ModelView v;
  v.heading = 350;
  v.turnSpeed = 30;
  EXPECT_FLOAT_EQ(v.headingAt(0), 350);
  EXPECT_FLOAT_EQ(v.headingAt(1), 20);
  v.turnSpeed = -30;
  EXPECT_FLOAT_EQ(v.headingAt(12), 350);
}

// Red pixels in each row band of the window, counted across the given columns.
int redIn(const RenderHarness& h, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Pixel p = h.at(x, y);
      n += p.r > 80 && p.r > 2 * p.g && p.r > 2 * p.b;
    }
  return n;
}

// The widest run of red pixels along the window's middle row of the card.
int redWidth(const RenderHarness& h, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < h.width(); ++x) {
    const Pixel p = h.at(x, y);
    if (p.r > 80 && p.r > 2 * p.g && p.r > 2 * p.b) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST(RenderModelView, DrawsTheModelInsideItsRectangleTurningUnderWhatComesAfter) {
  RenderHarness h;
  h.openWindow();
  addCarPrefab(h.engine());
  // A card from (200, 220) to (760, 420) in reference pixels: rows 220 to 420 of the window.
  Object& card = h.element("Back", 200, 220, 560, 200);
  card.addComponent<Image>().color = {0.1f, 0.1f, 0.15f, 1};
  view(h, 200, 220, 560, 200, 0, 90);  // side on at start, a quarter turn a second
  h.frame();
  h.frame();
  const int side = redWidth(h, 320);
  EXPECT_GT(side, 200) << "the long side fills the card";
  EXPECT_GT(redIn(h, 200, 220, 760, 420), 5000);
  EXPECT_EQ(redIn(h, 0, 0, 960, 215) + redIn(h, 0, 425, 960, 640) + redIn(h, 0, 0, 195, 640) + redIn(h, 765, 0, 960, 640), 0)
      << "nothing is drawn outside the card";
  // A second later it shows its front: much narrower.
  for (int i = 0; i < 60; ++i) h.frame0();
  h.frame();
  EXPECT_LT(redWidth(h, 320), side / 2);
  // A badge made after the view covers it.
  Object& badge = h.element("Badge", 380, 270, 200, 100);
  badge.addComponent<Image>().color = {0, 0, 1, 1};
  h.frame();
  EXPECT_TRUE(near(h.atReference(480, 320), 0, 0, 255, 4));
}

}  // namespace
}  // namespace platform::tests
