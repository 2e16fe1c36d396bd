// Transforms: Euler angles read back in [0, 360), the object's own axes, looking at a point,
// moving along own axes, and world poses kept across a change of parent.
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

// Sets poses through one part of the transform interface and checks what other parts read back,
// against values worked out by hand or by a slow recomputation. Vectors are compared by distance
// and angles by the shorter way round the circle, because rounding may turn 0 into just under 360.
// The hand-worked cases fix the conventions for axes, order of turns and scaling. The last test
// instead demands exact equality, after a series of changes that build on one another, to show
// that kept world values are renewed.
constexpr float tolerance = 1e-4f;

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps = tolerance) {
  // The limit applies to the length of the difference, not to each axis, and a difference equal to
  // eps still passes.
  if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Angles in [0, 360) that name the same angle as `expected` (359.99997 is 0).
::testing::AssertionResult sameAngles(const Vec3& actual, const Vec3& expected) {
  for (int i = 0; i < 3; ++i) {
    // The range is tested before the value, so 360 fails where 0 is expected although both name
    // the same angle. Negating the whole condition makes NaN fail too, since its comparisons are
    // false.
    if (!(actual[i] >= 0.0f && actual[i] < 360.0f))
      return ::testing::AssertionFailure() << "component " << i << " = " << actual[i] << " is outside [0, 360)";
    // The difference is reduced to less than a turn and then measured the shorter way round. For
    // 359.995 against 0, d is 359.995 and 360 - d is 0.005, which is within 0.01.
    const float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
    if (std::min(d, 360.0f - d) > 1e-2f)
      return ::testing::AssertionFailure() << "component " << i << " = " << actual[i] << ", expected " << expected[i];
  }
  return ::testing::AssertionSuccess();
}

// readBack is set brought into [0, 360) on each axis: -720.5 plus three turns is 359.5, and 450
// less one turn is 90.
struct EulerCase {
  Vec3 set;
  Vec3 readBack;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

// The object has no parent, so local and world angles must agree. The angles are written once
// through the local setter and once through the world setter.
TEST_P(EulerTest, ReadsBackInZeroTo360) {
  EngineHarness h;
  Object& o = h.engine().createObject();
  o.transform().setLocalEulerAngles(GetParam().set);
  EXPECT_TRUE(sameAngles(o.transform().localEulerAngles(), GetParam().readBack));
  EXPECT_TRUE(sameAngles(o.transform().eulerAngles(), GetParam().readBack));
  o.transform().setEulerAngles(GetParam().set);
  EXPECT_TRUE(sameAngles(o.transform().eulerAngles(), GetParam().readBack));
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{-10, 0, 0}, {350, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{0, 0, -45}, {0, 0, 315}},
                                           EulerCase{{30, -120, -60}, {30, 240, 300}},
                                           EulerCase{{-30, 200, 10}, {330, 200, 10}},
                                           EulerCase{{0, 450, 0}, {0, 90, 0}}, EulerCase{{0, 360, 0}, {0, 0, 0}},
                                           EulerCase{{0, -720.5f, 0}, {0, 359.5f, 0}},
                                           EulerCase{{-89, 45, 0}, {271, 45, 0}},
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}}));

// Angles read back and written again give the same rotation, near straight up and down too.
class EulerRoundTripTest : public ::testing::TestWithParam<Vec3> {};

// Compares axes and not angles, because near straight up or down different angles can describe the
// same rotation. Forward and up together fix a rotation, so no roll can slip through. The limit is
// ten times tighter than the default.
TEST_P(EulerRoundTripTest, ReadingBackAndSettingAgainKeepsTheRotation) {
  EngineHarness h;
  Object& o = h.engine().createObject();
  o.transform().setEulerAngles(GetParam());
  // Both axes are copied before the write below, which would otherwise change what is compared.
  const Vec3 forward = o.transform().forward(), up = o.transform().up();
  o.transform().setEulerAngles(o.transform().eulerAngles());
  EXPECT_TRUE(near(o.transform().forward(), forward, 1e-5f));
  EXPECT_TRUE(near(o.transform().up(), up, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(Vec3{12, 34, 56}, Vec3{-60, 170, -100}, Vec3{85, 30, 20},
                                           Vec3{89.5f, 10, 70}, Vec3{89.9f, 30, 20}, Vec3{89.99f, -45, 120},
                                           Vec3{90, 30, 20}, Vec3{-89.9f, 200, -20}, Vec3{-90, 30, 20},
                                           Vec3{270.05f, 0, 33}));

TEST(TransformTest, WorldEulerAnglesCombineTheParentsRotation) {
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  Object& child = h.engine().createObject("Child", &parent);
  parent.transform().setEulerAngles({0, 90, 0});
  child.transform().setLocalEulerAngles({0, -30, 0});
  // The turns share the Y axis and simply add: 90 - 30 is 60 in the world, while the local -30
  // reads back as 330.
  EXPECT_TRUE(sameAngles(child.transform().eulerAngles(), {0, 60, 0}));
  EXPECT_TRUE(sameAngles(child.transform().localEulerAngles(), {0, 330, 0}));
  child.transform().setEulerAngles({0, 0, 0});
  // To face world 0 under a parent turned by 90, the child needs a local turn of -90, which reads
  // as 270.
  EXPECT_TRUE(sameAngles(child.transform().localEulerAngles(), {0, 270, 0}));
}

struct AxesCase {
  Vec3 euler, forward, right, up;
};

class AxesTest : public ::testing::TestWithParam<AxesCase> {};

// The case with 90 about both X and Y also fixes the order. With X first, forward goes to (0, -1,
// 0) and the Y turn leaves it there; with Y first it would end at (1, 0, 0).
TEST_P(AxesTest, ForwardRightAndUpFollowTheRotation) {
  EngineHarness h;
  Object& o = h.engine().createObject();
  o.transform().setEulerAngles(GetParam().euler);
  EXPECT_TRUE(near(o.transform().forward(), GetParam().forward));
  EXPECT_TRUE(near(o.transform().right(), GetParam().right));
  EXPECT_TRUE(near(o.transform().up(), GetParam().up));
}

// Y up, +Z forward, +X right; a positive X turn pitches the nose down, a positive Y turn yaws right.
INSTANTIATE_TEST_SUITE_P(Rotations, AxesTest,
                         ::testing::Values(AxesCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                           AxesCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                           AxesCase{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                                           AxesCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                           AxesCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                                           AxesCase{{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}));

struct LookCase {
  const char* name;
  friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
  // worldUp is what lookAt is given, while up is the object's own axis expected afterwards. They
  // differ when the target is above, as in "UpAndAhead".
  Vec3 from, target, worldUp, forward, up;
};

class LookAtTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookAtTest, PointsForwardAtTheTargetWithUpTowardsWorldUp) {
  const LookCase& c = GetParam();
  EngineHarness h;
  Object& o = h.engine().createObject();
  // The position has to be set first, because lookAt takes its direction from where the object
  // stands at the time of the call.
  o.transform().setPosition(c.from);
  o.transform().lookAt(c.target, c.worldUp);
  EXPECT_TRUE(near(o.transform().forward(), c.forward));
  EXPECT_TRUE(near(o.transform().up(), c.up));
  // A right axis at a right angle to world up means no roll, and this holds for tilted views too,
  // where the object's up no longer equals world up.
  EXPECT_NEAR(glm::dot(o.transform().right(), c.worldUp), 0.0f, tolerance) << "no roll away from world up";
}

// Sine and cosine of 45 degrees, about 0.7071. The unit direction from the origin to (0, 10, 10)
// is (0, s, s), and the matching up axis is (0, s, -s).
const float s = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Targets, LookAtTest,
    ::testing::Values(LookCase{"Ahead", {1, 1, 1}, {1, 1, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
                      LookCase{"Right", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
                      LookCase{"Behind", {0, 0, 0}, {0, 0, -5}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
                      LookCase{"UpAndAhead", {0, 0, 0}, {0, 10, 10}, {0, 1, 0}, {0, s, s}, {0, s, -s}},
                      LookCase{"SideUp", {0, 0, 0}, {0, 0, 10}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformTest, LookAtWorksForAChildOfARotatedParent) {
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  parent.transform().setPosition({5, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  Object& child = h.engine().createObject("Child", &parent);
  child.transform().setLocalPosition({0, 0, 2});
  // The parent's turn takes the child's local +Z to world +X, so 2 along it from (5, 0, 0) is (7,
  // 0, 0).
  EXPECT_TRUE(near(child.transform().position(), {7, 0, 0}));
  child.transform().lookAt({7, 3, 0});
  EXPECT_TRUE(near(child.transform().forward(), {0, 1, 0}));
  child.transform().lookAt({7, 0, 10});
  EXPECT_TRUE(near(child.transform().forward(), {0, 0, 1}));
  // World angles of 0 under a parent turned by 90 show that lookAt sets the world rotation and
  // makes up for the parent's.
  EXPECT_TRUE(sameAngles(child.transform().eulerAngles(), {0, 0, 0}));
  EXPECT_TRUE(near(child.transform().position(), {7, 0, 0}));
}

TEST(TransformTest, LookingStraightAlongWorldUpStillFacesTheTarget) {
  EngineHarness h;
  Object& o = h.engine().createObject();
  // The direction is parallel to world up, so their cross product is zero and gives no right axis.
  // Only forward is checked, since the roll is not fixed by the inputs.
  o.transform().lookAt({0, 5, 0});
  EXPECT_TRUE(near(o.transform().forward(), {0, 1, 0}));
  o.transform().lookAt({0, 0, 0});  // at its own position: no direction, so no turn at all
  // The upward view from the call before is not kept: forward is +Z again, as on an object that
  // was not turned.
  EXPECT_TRUE(near(o.transform().forward(), {0, 0, 1}));
}

TEST(TransformTest, TranslateMovesAlongOwnAxesOrTheWorlds) {
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  parent.transform().setLocalScale({2, 2, 2});
  Object& o = h.engine().createObject("Mover", &parent);
  o.transform().setPosition({1, 0, 0});
  o.transform().setEulerAngles({0, 90, 0});
  o.transform().translate({0, 0, 2});
  // Own +Z is world +X after the turn, so x goes from 1 to 3. The parent's scale of 2 does not
  // stretch the distance, or x would be 5.
  EXPECT_TRUE(near(o.transform().position(), {3, 0, 0}));
  o.transform().translate({0, 0, 2}, true);
  EXPECT_TRUE(near(o.transform().position(), {3, 0, 2}));
  o.transform().translate({1, 1, 0});
  // Own +X is world -Z here, so z drops from 2 to 1 while y rises by 1.
  EXPECT_TRUE(near(o.transform().position(), {3, 1, 1}));
}

TEST(TransformTest, RotateTurnsAboutOwnAxes) {
  EngineHarness h;
  Object& o = h.engine().createObject();
  o.transform().setEulerAngles({0, 90, 0});
  // About the world's X axis this turn would leave forward at (1, 0, 0), so the upward result
  // shows that the object's own axis is used.
  o.transform().rotate({-90, 0, 0});  // pitch up about its own right axis, now world -Z
  EXPECT_TRUE(near(o.transform().forward(), {0, 1, 0}));
  EXPECT_TRUE(near(o.transform().right(), {0, 0, -1}));
}

TEST(TransformTest, ChangingParentKeepsTheWorldPoseUnlessAskedNotTo) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& p = e.createObject("P");
  p.transform().setPosition({1, 2, 3});
  p.transform().setEulerAngles({0, 90, 0});
  p.transform().setLocalScale({2, 2, 2});
  Object& c = e.createObject("C", &p);
  c.transform().setLocalPosition({1, 0, 0});
  // The local (1, 0, 0) is doubled by the scale, turned to (0, 0, -2) and added to (1, 2, 3).
  EXPECT_TRUE(near(c.transform().position(), {1, 2, 1}));
  EXPECT_TRUE(near(c.transform().lossyScale(), {2, 2, 2}));

  ASSERT_TRUE(c.setParent(nullptr));
  EXPECT_TRUE(near(c.transform().position(), {1, 2, 1}));
  EXPECT_TRUE(near(c.transform().localPosition(), {1, 2, 1}));
  EXPECT_TRUE(sameAngles(c.transform().eulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(near(c.transform().localScale(), {2, 2, 2}));

  Object& q = e.createObject("Q");
  q.transform().setPosition({0, 0, 10});
  q.transform().setLocalScale({4, 4, 4});
  ASSERT_TRUE(c.setParent(&q));
  EXPECT_TRUE(near(c.transform().position(), {1, 2, 1}));
  EXPECT_TRUE(near(c.transform().lossyScale(), {2, 2, 2}));
  // The world offset from Q is (1, 2, -9), and dividing by its scale of 4 gives these local
  // values.
  EXPECT_TRUE(near(c.transform().localPosition(), {0.25f, 0.5f, -2.25f}));

  // With false the local values stay and the world pose moves instead. Scaled and turned by P, the
  // same local position now lies at (-3.5, 3, 2.5).
  ASSERT_TRUE(c.setParent(&p, false));
  EXPECT_TRUE(near(c.transform().localPosition(), {0.25f, 0.5f, -2.25f}));
  EXPECT_TRUE(near(c.transform().inverseTransformPoint(c.transform().position()), {0, 0, 0}));
  EXPECT_TRUE(near(p.transform().transformPoint(c.transform().localPosition()), c.transform().position()));
}

// A child placed in world space under a parent of the given scale (turned 90 degrees about Y, at
// (1, 2, 3)): where it lands, and where it is once the parent is back to scale 1.
struct ScaledParentCase {
  const char* name;
  friend void PrintTo(const ScaledParentCase& c, std::ostream* os) { *os << c.name; }
  Vec3 parentScale;
  Vec3 landsAt;
  // Shows the local position that was stored. In "Double" the world offset (4, 4, 4) is halved, so
  // at scale 1 the child is only (2, 2, 2) away, at (3, 4, 5).
  Vec3 afterRescale;
};

class ScaledParentTest : public ::testing::TestWithParam<ScaledParentCase> {};

// A scale of 0 on an axis cannot be divided out, so the child stays at the panel's own place on
// that axis and is still there once the scale is 1 again. The panel's turn matters: local X lies
// along world Z, so "FlatInLocalX" pins z to 3.
TEST_P(ScaledParentTest, PlacingAChildUnderAFlatParentStaysFinite) {
  const ScaledParentCase& c = GetParam();
  EngineHarness h;
  Object& panel = h.engine().createObject("Panel");
  panel.transform().setPosition({1, 2, 3});
  panel.transform().setEulerAngles({0, 90, 0});
  panel.transform().setLocalScale(c.parentScale);
  Object& placed = h.engine().createObject("Placed", &panel);
  placed.transform().setPosition({5, 6, 7});
  EXPECT_TRUE(near(placed.transform().position(), c.landsAt));
  Object& moved = h.engine().createObject("Moved");
  moved.transform().setPosition({5, 6, 7});
  // Here the world position is kept by a change of parent and not set under the parent. Both
  // routes must give the same result.
  ASSERT_TRUE(moved.setParent(&panel));
  EXPECT_TRUE(near(moved.transform().position(), c.landsAt));
  panel.transform().setLocalScale({1, 1, 1});
  EXPECT_TRUE(near(placed.transform().position(), c.afterRescale));
  EXPECT_TRUE(near(moved.transform().position(), c.afterRescale));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledParentTest,
                         ::testing::Values(ScaledParentCase{"Unit", {1, 1, 1}, {5, 6, 7}, {5, 6, 7}},
                                           ScaledParentCase{"Double", {2, 2, 2}, {5, 6, 7}, {3, 4, 5}},
                                           ScaledParentCase{"Flat", {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
                                           ScaledParentCase{"FlatInY", {1, 0, 1}, {5, 2, 7}, {5, 2, 7}},
                                           ScaledParentCase{"FlatInLocalX", {0, 1, 1}, {5, 6, 3}, {5, 6, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::tests

namespace platform::tests {
namespace {

// The world pose worked out from the local values alone, the long way, for every object of a chain.
glm::mat4 reference(const Object& o) {
  const Transform& t = o.transform();
  // Applied to a point from right to left: scale, then turn, then move. The parent's matrix goes
  // on the left, up to the root, whose local matrix is its world matrix.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  return o.parent() ? reference(*o.parent()) * local : local;
}

Quat referenceRotation(const Object& o) {
  // Rotations are multiplied as quaternions along the chain and not taken from the matrix, where
  // uneven scales under a turn would distort them.
  return o.parent() ? referenceRotation(*o.parent()) * o.transform().localRotation() : o.transform().localRotation();
}

// World values are kept between reads; every kind of change anywhere up the chain must show in the
// next read of every object below it, bit for bit what the long way gives.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
  EngineHarness h;
  Engine& e = h.engine();
  Object& root = e.createObject("Root");
  Object& arm = e.createObject("Arm", &root);
  Object& hand = e.createObject("Hand", &arm);
  Object& other = e.createObject("Other");
  const std::vector<Object*> all{&root, &arm, &hand, &other};
  const auto check = [&](const char* after) {
    for (const Object* o : all) {
      // The comparison is exact. Floating-point products depend on how they are grouped, so a
      // regrouped but mathematically equal computation on either side could fail here.
      EXPECT_EQ(o->transform().localToWorld(), reference(*o)) << o->name() << " after " << after;
      // The 1 in the fourth component makes the parent's translation count. A root has no parent
      // matrix, so its local position is its world position.
      const Vec3 position = o->parent() ? Vec3(reference(*o->parent()) * glm::vec4(o->transform().localPosition(), 1.0f))
                                        : o->transform().localPosition();
      EXPECT_EQ(o->transform().position(), position) << o->name() << " after " << after;
      EXPECT_EQ(o->transform().rotation(), referenceRotation(*o)) << o->name() << " after " << after;
    }
  };
  // The changes run in this order on the same four objects and add up: once the arm has moved to
  // the other root, a move of that root must reach the hand as well, two levels down.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"a local position", [&] { arm.transform().setLocalPosition(Vec3(1, 2, 3)); }},
      {"a root rotation", [&] { root.transform().setLocalEulerAngles(Vec3(10, 20, 30)); }},
      {"a middle scale", [&] { arm.transform().setLocalScale(Vec3(2, 1, 0.5f)); }},
      {"a world position", [&] { hand.transform().setPosition(Vec3(-4, 5, 6)); }},
      {"a world rotation", [&] { arm.transform().setRotation(quatFromEuler(Vec3(0, 90, 0))); }},
      {"a turn", [&] { root.transform().rotate(Vec3(0, 0, 45)); }},
      {"a move", [&] { root.transform().translate(Vec3(1, 0, 0)); }},
      {"a new parent", [&] { arm.setParent(&other); }},
      {"a move of the new parent", [&] { other.transform().setLocalPosition(Vec3(0, -3, 0)); }},
      {"a parent kept in place", [&] { hand.setParent(&root, false); }},
      {"no parent", [&] { arm.setParent(nullptr); }},
  };
  // Reading everything before the first change fills the kept values. Each later check does the
  // same for the change after it, so a value that is not renewed shows up as stale.
  check("nothing");
  for (const auto& [what, change] : changes) {
    change();
    check(what);
  }
}

}  // namespace
}  // namespace platform::tests
