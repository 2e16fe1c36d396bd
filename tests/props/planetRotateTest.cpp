// The spinning prop: factor x speed degrees per second of game time about each of its own axes.
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "props/planetRotate.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Quat;
using platform::Vec3;

/// Angle in degrees between two rotations.
float gapDegrees(const Quat& a, const Quat& b) {
  // The dot product of two unit quaternions is the cosine of half the angle between them. The
  // absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps a
  // rounding excess from turning acos into NaN.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

struct SpinWorld {
  // The body runs after the member initializers, so planet already exists when it is turned.
  SpinWorld() { planet.transform().setEulerAngles(start); }
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }

  /// Turned so that its own axes are not the world's.
  const Vec3 start{20, 90, 0};
  // This must come before planet and spin, whose initializers call engine().
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 60}};
  Object& planet = engine().createObject("Planet");
  planetRotate& spin = planet.addComponent<planetRotate>();
};

TEST(planetRotate, TurnsFactorTimesSpeedDegreesPerSecondAboutItsOwnAxes) {
  struct Case {
    const char* name;
    float x, y;
    int z;
    float speed;
    int seconds;
    Vec3 turn;  // the expected turn about the object's own axes
  };
  for (const Case& c : {Case{"x 10 at 0.1", 10, 0, 0, 0.1f, 1, Vec3(1, 0, 0)},
                        Case{"y 10 at 0.1", 0, 10, 0, 0.1f, 1, Vec3(0, 1, 0)},
                        Case{"z 10 at 0.1", 0, 0, 10, 0.1f, 1, Vec3(0, 0, 1)},
                        Case{"z 10 at 0.1 for 10 s", 0, 0, 10, 0.1f, 10, Vec3(0, 0, 10)},
                        Case{"y -45 at 1 for 2 s", 0, -45, 0, 1.0f, 2, Vec3(0, -90, 0)},
                        Case{"speed 0", 30, 30, 30, 0.0f, 2, Vec3(0, 0, 0)}}) {
    SCOPED_TRACE(c.name);
    SpinWorld w;
    w.spin.rotateFactorX = c.x;
    w.spin.rotateFactorY = c.y;
    w.spin.rotateFactorZ = c.z;
    w.spin.speed = c.speed;
    // The engine runs 60 frames a second, so the ten-second case takes 600 frames and adds up any
    // per-frame error.
    w.frames(60 * c.seconds);
    // Multiplying the turn on the right applies it about the object's own axes; on the left it
    // would be about the world's. The tilted start makes the two results differ for the turning
    // cases.
    const Quat expected = platform::quatFromEuler(w.start) * platform::quatFromEuler(c.turn);
    EXPECT_LT(gapDegrees(w.planet.transform().rotation(), expected), 0.02f);
  }
}

TEST(planetRotate, TheSpeedStartsAtATenthAndAPausedGameDoesNotSpin) {
  SpinWorld w;
  EXPECT_FLOAT_EQ(w.spin.speed, 0.1f);
  w.spin.rotateFactorY = 100;
  w.engine().time().setTimeScale(0);
  // Without the pause these 120 frames would be 2 s at 100 x 0.1 = 10 degrees a second, a turn of
  // 20 degrees.
  w.frames(120);
  EXPECT_LT(gapDegrees(w.planet.transform().rotation(), platform::quatFromEuler(w.start)), 1e-3f);
  // 60 frames at half scale are 0.5 s of game time, hence the 5 degrees expected below.
  w.engine().time().setTimeScale(0.5);
  w.frames(60);
  EXPECT_LT(gapDegrees(w.planet.transform().rotation(), platform::quatFromEuler(w.start) * platform::quatFromEuler(Vec3(0, 5, 0))), 0.02f)
      << "half a second of game time at 10 degrees a second";
}

}  // namespace
}  // namespace props::tests
