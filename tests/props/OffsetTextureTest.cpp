// The scrolling texture: the mesh's texture offset is minus the rates times the game time since
// start-up, computed afresh each frame.
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "props/OffsetTexture.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec2;

// Runs a scroll component beside a mesh renderer for a known number of frames and reads back the
// renderer's texture offset. At 50 frames a second each frame adds 0.02 s of game time, so the
// tests choose a time by choosing a frame count, then set rates, the enabled flag or the time
// scale around it. The engine member has to be declared first, since the object and components
// below it are created through engine().
struct RiverWorld {
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  Vec2 offset() const { return renderer.textureOffset; }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 50}};
  Object& river = engine().createObject("River");
  platform::MeshRenderer& renderer = river.addComponent<platform::MeshRenderer>();
  OffsetTexture& scroll = river.addComponent<OffsetTexture>();
};

TEST(OffsetTexture, TheOffsetIsMinusTheRatesTimesGameTime) {
  struct Case {
    float x, y;
    int seconds;
    Vec2 expected;
  };
  // The last case runs 100 frames, which is 2 s: rates -2 and 3 give -(-2 * 2) = 4 and -(3 * 2) =
  // -6.
  for (const Case& c : {Case{0.5f, 0, 1, Vec2(-0.5f, 0)}, Case{0.5f, 0, 10, Vec2(-5, 0)},
                        Case{0, 0.25f, 4, Vec2(0, -1)}, Case{-2, 3, 2, Vec2(4, -6)}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " after " << c.seconds << " s");
    RiverWorld w;
    w.scroll.offsetX = c.x;
    w.scroll.offsetY = c.y;
    w.frames(50 * c.seconds);
    EXPECT_NEAR(w.offset().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(w.offset().y, c.expected.y, 1e-4f);
  }
}

TEST(OffsetTexture, TheOffsetComesFromTheTimeNotFromWhatWasAddedUp) {
  RiverWorld w;
  w.scroll.setEnabled(false);
  w.frames(250);
  EXPECT_EQ(w.offset(), Vec2(0, 0)) << "switched off, it leaves the renderer alone";
  w.scroll.offsetX = 1;
  w.scroll.setEnabled(true);
  // Frame 251 brings the time to 5.02 s, the 250 frames spent switched off included.
  w.frames(1);
  EXPECT_NEAR(w.offset().x, -5.02f, 1e-4f) << "time since start-up, not since it was switched on";
  w.frames(49);
  w.scroll.offsetX = 0.5f;  // a new rate applies to the whole time at once
  // This is frame 301, at 6.02 s, and 0.5 * 6.02 = 3.01. Adding up per frame would instead have
  // kept the distance gained at rate 1.
  w.frames(1);
  EXPECT_NEAR(w.offset().x, -3.01f, 1e-4f);
}

TEST(OffsetTexture, APausedGameHoldsTheTexture) {
  RiverWorld w;
  w.scroll.offsetX = 0.5f;
  w.scroll.offsetY = 1;
  w.frames(100);
  // The clock stops at 2 s, so the next 100 frames keep giving -0.5 * 2 and -1 * 2.
  w.engine().time().setTimeScale(0);
  w.frames(100);
  EXPECT_NEAR(w.offset().x, -1.0f, 1e-4f);
  EXPECT_NEAR(w.offset().y, -2.0f, 1e-4f);
}

TEST(OffsetTexture, WithoutARendererNothingHappens) {
  RiverWorld w;
  Object& bare = w.engine().createObject("Bare");
  bare.addComponent<OffsetTexture>().offsetX = 1;
  w.frames(10);
  EXPECT_EQ(bare.getComponent<platform::MeshRenderer>(), nullptr);
  // The river's own rates were left unset, so an offset here could come only from the bare
  // object's component reaching a renderer that is not its own.
  EXPECT_NEAR(w.offset().x, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace props::tests
