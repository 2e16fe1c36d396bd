// The helicopter's flight: each physics step it faces its current target and moves speed x step
// along its own forward axis, crossing the target back and forth once it gets there.
#include <cmath>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "props/transmove.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << "axis " << k;
}

/// A flyer at the origin facing +z with two way targets; 50 frames a second, one step each.
struct FlightWorld {
  FlightWorld() {
    flyer.Target.push_back(&pad);
    flyer.Target.push_back(&base);
  }
  platform::Engine& engine() { return run_.engine(); }
  void steps(int n) { run_.frames(n); }
  Vec3 at() const { return heli.transform().position(); }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 50}};
  Object& heli = engine().createObject("Helicopter");
  transmove& flyer = heli.addComponent<transmove>();
  Object& pad = engine().createObject("Pad");
  Object& base = engine().createObject("Base");
};

TEST(transmove, ATargetBehindIsFacedWithinOneStep) {
  FlightWorld w;
  w.flyer.speed = 50;
  w.pad.transform().setPosition(Vec3(0, 0, -100));
  w.steps(1);
  expectNear(w.heli.transform().forward(), Vec3(0, 0, -1), 1e-5f);
  // 50 units a second for one 0.02 s step
  expectNear(w.at(), Vec3(0, 0, -1));
}

TEST(transmove, FliesStraightAtTheTargetAtSpeedUnitsPerSecond) {
  struct Case {
    float speed;
    Vec3 target;
    int steps;
  };
  for (const Case& c : {Case{50, Vec3(300, 400, 0), 50}, Case{0.1f, Vec3(0, 0, 10), 100}, Case{20, Vec3(-6, 0, -8), 25}}) {
    SCOPED_TRACE(c.speed);
    FlightWorld w;
    w.flyer.speed = c.speed;
    w.pad.transform().setPosition(c.target);
    w.steps(c.steps);
    const float travelled = c.speed * 0.02f * static_cast<float>(c.steps);
    expectNear(w.at(), glm::normalize(c.target) * travelled);
  }
}

TEST(transmove, OnceThereItKeepsCrossingTheTarget) {
  FlightWorld w;
  w.flyer.speed = 50;  // one unit a step
  w.pad.transform().setPosition(Vec3(0, 0, 0.5f));
  w.steps(1);
  // passes it
  expectNear(w.at(), Vec3(0, 0, 1));
  w.steps(1);
  // turns back and passes it again
  expectNear(w.at(), Vec3(0, 0, 0));
  expectNear(w.heli.transform().forward(), Vec3(0, 0, -1), 1e-5f);
  for (int k = 0; k < 20; ++k) {
    w.steps(1);
    EXPECT_NEAR(std::abs(w.at().z - 0.5f), 0.5f, 1e-3f);
  }
}

TEST(transmove, TheCurrentTargetIndexChoosesTheWayTarget) {
  FlightWorld w;
  w.flyer.speed = 50;
  w.pad.transform().setPosition(Vec3(0, 0, 100));
  w.base.transform().setPosition(Vec3(100, 0, 0));
  w.steps(10);
  expectNear(w.at(), Vec3(0, 0, 10));
  w.flyer.currentTarget = 1;  // the landing sends it on
  w.steps(1);
  expectNear(w.at(), Vec3(0, 0, 10) + glm::normalize(Vec3(100, 0, -10)));
}

TEST(transmove, ItFliesOnlyWhileEnabledAndTheGameRuns) {
  FlightWorld w;
  w.flyer.speed = 50;
  w.pad.transform().setPosition(Vec3(0, 0, 100));
  w.flyer.setEnabled(false);
  w.steps(10);
  expectNear(w.at(), Vec3(0, 0, 0));
  w.flyer.setEnabled(true);
  w.engine().time().setTimeScale(0);
  w.steps(10);
  expectNear(w.at(), Vec3(0, 0, 0));
  w.engine().time().setTimeScale(1);
  w.steps(10);
  expectNear(w.at(), Vec3(0, 0, 10));
}

TEST(transmove, AnIndexOutsideTheListOrAGoneTargetHoldsTheFlight) {
  struct Case {
    const char* name;
    int index;
    bool destroyPad;
  };
  for (const Case& c : {Case{"index = count", 2, false}, Case{"negative", -1, false}, Case{"gone", 0, true}}) {
    SCOPED_TRACE(c.name);
    FlightWorld w;
    w.flyer.speed = 50;
    w.pad.transform().setPosition(Vec3(0, 0, 100));
    w.flyer.currentTarget = c.index;
    if (c.destroyPad) {
      w.engine().destroy(w.pad);
      w.flyer.setEnabled(false);
      w.steps(1);  // gone at the end of this frame
      w.flyer.setEnabled(true);
    }
    w.steps(5);
    expectNear(w.at(), Vec3(0, 0, 0));
  }
}

}  // namespace
}  // namespace props::tests
