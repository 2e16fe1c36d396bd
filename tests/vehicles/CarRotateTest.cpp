// The vehicle's control glue: the air lean of a bicycle on real wheels, the rider's lean parameter,
// and the crash flag from contact angles and explosive triggers.
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "play/registerPlay.h"
#include "vehicles/CarRotate.h"
#include "vehicles/registerVehicles.h"

namespace vehicles::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// An engine with the game's platform, play and vehicle types on a virtual clock, and builders for
/// a ground box and a side-on bicycle with its glue.
class GlueWorld : public ::testing::Test {
protected:
  /// The platform, play and vehicle types, built once for every engine of the test program.
  static const platform::TypeRegistry& glueTypes() {
    // Built on the first call and never deleted, so the pointer held by every engine stays valid
    // until the program ends, whatever the order of destruction.
    static const platform::TypeRegistry* types = [] {
      auto* t = new platform::TypeRegistry();
      platform::registerPlatform(*t);
      play::registerPlay(*t);
      vehicles::registerVehicles(*t);
      return t;
    }();
    return *types;
  }

  platform::Engine& engine() { return run_.engine(); }
  /// Frames of 1/50 s: one physics step each.
  void steps(int n = 1) { run_.frames(n); }

  /// A static box whose top face is at height 0, spanning z from `fromZ` to `toZ`.
  Object& ground(float fromZ = -100.0f, float toZ = 100.0f) {
    Object& o = engine().createObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at 0. In z it is centred between
    // the two ends: from -100 to 0 gives a centre of -50 and a length of 100.
    o.transform().setPosition(Vec3(0, -0.5f, (fromZ + toZ) / 2));
    o.addComponent<platform::BoxCollider>().size = Vec3(20, 1, toZ - fromZ);
    return o;
  }

  // The wheel is a child of the bike at the height of the bike's origin, so it moves with the
  // frame. The returned reference belongs to the engine's object, not to the caller.
  platform::WheelCollider& wheel(Object& bike, std::string name, float z) {
    Object& o = engine().createObject(std::move(name), &bike);
    o.transform().setLocalPosition(Vec3(0, 0, z));
    auto& w = o.addComponent<platform::WheelCollider>();
    w.radius = 0.33f;
    w.suspensionDistance = 0.2f;
    w.spring = 20000;
    w.damper = 2000;
    return w;
  }

  /// A 200 kg bicycle frame on two wheels at z = +-0.7, confined to the Y-Z plane (constraints 98)
  /// unless `planar` is false, with its glue wired to the wheels and a rider's animator.
  CarRotate& bicycle(Vec3 at, bool planar = true) {
    Object& o = engine().createObject("Bicycle");
    o.setTag("Player");
    o.transform().setPosition(at);
    auto& rb = o.addComponent<platform::Rigidbody>();
    rb.mass = 200;
    // These constraints leave the spin about the x axis free, which is the pitch that the lean
    // tests measure.
    if (planar) rb.setConstraints(98);
    auto& frame = o.addComponent<platform::BoxCollider>();
    frame.size = Vec3(0.4f, 0.5f, 1.8f);
    // The frame is 0.5 high around 0.45, so its underside is 0.2 above the origin while the wheels
    // reach 0.33 below it. Upright, the wheels meet the ground and the frame does not.
    frame.center = Vec3(0, 0.45f, 0);
    auto& front = wheel(o, "FrontWheel", 0.7f);
    auto& rear = wheel(o, "RearWheel", -0.7f);
    auto& rider = engine().createObject("Rider", &o).addComponent<platform::Animator>();
    // The crash angles keep their defaults here; tests that look at crashes on this bicycle set
    // all four themselves.
    auto& glue = o.addComponent<CarRotate>();
    glue.VehicleType = CarRotate::Type::bicycle;
    glue.frontCollider = &front;
    glue.BackCollider = &rear;
    glue.CharacterAnim = &rider;
    return glue;
  }

  /// A glue on a plain object with two wheels and no physics body: the wheels keep whatever
  /// grounded state a test gives them, and contacts are handed in directly.
  CarRotate& bareVehicle(CarRotate::Type type) {
    Object& o = engine().createObject("Vehicle");
    auto& front = engine().createObject("FrontWheel", &o).addComponent<platform::WheelCollider>();
    auto& rear = engine().createObject("RearWheel", &o).addComponent<platform::WheelCollider>();
    auto& glue = o.addComponent<CarRotate>();
    glue.VehicleType = type;
    glue.frontCollider = &front;
    glue.BackCollider = &rear;
    // The first pair bounds the roll, 70 to 290, and the second the pitch, 50 to 90, in degrees as
    // read from the local Euler angles, which run from 0 up to 360.
    glue.crashAngle01 = 70;
    glue.crashAngle02 = 290;
    glue.crashAngle03 = 50;
    glue.crashAngle04 = 90;
    return glue;
  }

  // Needs a rider's animator: bicycle() provides one, bareVehicle() does not.
  static float mylean(const CarRotate& glue) { return glue.CharacterAnim->GetFloat("mylean"); }
  static platform::Rigidbody& body(CarRotate& glue) { return *glue.getComponent<platform::Rigidbody>(); }
  static int groundedWheels(const CarRotate& glue) {
    // Adds the two flags as numbers, so the result is 0, 1 or 2.
    return glue.frontCollider->isGrounded() + glue.BackCollider->isGrounded();
  }

  // Each call delivers one new contact with a fresh object. The contact holds no points and no
  // speed, so the outcome can depend only on the vehicle's angles and the state of its wheels.
  void touch(CarRotate& glue) {
    platform::Collision hit;
    hit.other = &engine().createObject("Rock");
    engine().deliverContact(glue.object(), hit);
  }

  platform::tests::TestEngine run_{{.types = &glueTypes(), .tempContent = false, .fps = 50, .keepLog = false}};
};

// ---- start ----

TEST_F(GlueWorld, StartTakesItsOwnBodyAndTheScenesInputHubAndReplacesTheEditorSpeed) {
  auto& hub = engine().createObject("Hub").addComponent<platform::BicycleInputHub>();
  // Two hubs exist so that the test also fixes which one is taken: the one created first.
  engine().createObject("SecondHub").addComponent<platform::BicycleInputHub>();
  CarRotate& glue = bicycle(Vec3(0, 5, 0));
  glue.speed = 3;
  // Empty until the first frame, because the start code and not the construction looks up the
  // body.
  EXPECT_EQ(glue.body(), nullptr);
  steps();
  EXPECT_EQ(glue.body(), &body(glue));
  EXPECT_EQ(glue.cb.get(), &hub);
  // The 3 set above is gone after the first frame, so a speed set before the start has no effect
  // on the lean.
  EXPECT_FLOAT_EQ(glue.speed, 150000.0f);
}

TEST_F(GlueWorld, WithoutAnInputHubTheHubStaysEmpty) {
  CarRotate& glue = bicycle(Vec3(0, 5, 0));
  steps();
  EXPECT_EQ(glue.cb.get(), nullptr);
  EXPECT_FLOAT_EQ(glue.speed, 150000.0f);
}

// ---- lean on real wheels ----

struct AirLeanCase {
  const char* name;
  float lean;
  int spinSign;  // sign of the pitch spin the lean gives in the air
};

void PrintTo(const AirLeanCase& c, std::ostream* os) { *os << c.name; }

class AirLeanTest : public GlueWorld, public ::testing::WithParamInterface<AirLeanCase> {};

TEST_P(AirLeanTest, AnAirborneBicycleIsTurnedAboutItsRightAxisByTheLean) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 20, 0));
  // Rotate only stores the lean; the torque and the rider's parameter follow in the frames that
  // come after.
  glue.Rotate(GetParam().lean);
  steps();
  // The torque depends on the wheels being off the ground, so the test stops here if the drop
  // height was too small to prove anything.
  ASSERT_EQ(groundedWheels(glue), 0);
  // This frame's torque waits for the next step: right axis x lean x 150000 x frame time.
  const Vec3 expected = Vec3(1, 0, 0) * GetParam().lean * 150000.0f * 0.02f;
  // A lean of 1 gives 150000 x 0.02 = 3000 about the right axis, and a lean of 0.5 gives 1500.
  EXPECT_NEAR(glm::length(body(glue).pendingTorque() - expected), 0.0f, 1e-2f);
  steps(10);
  ASSERT_EQ(groundedWheels(glue), 0);
  const float spin = body(glue).angularVelocity().x;
  // Without a lean the spin must stay at zero; otherwise its sign must match the lean and its size
  // must pass 1, so that a tiny numerical drift does not count as a turn.
  if (GetParam().spinSign == 0) EXPECT_NEAR(spin, 0.0f, 1e-4f);
  else EXPECT_GT(spin * static_cast<float>(GetParam().spinSign), 1.0f) << spin;
  // The rider gets the lean as it was given, without the speed or frame time that scale the
  // torque.
  EXPECT_FLOAT_EQ(mylean(glue), GetParam().lean);
}

// Positive leans spin the bicycle positively about its right axis and negative ones the other way;
// the zero row shows that falling alone gives no spin.
INSTANTIATE_TEST_SUITE_P(Leans, AirLeanTest,
                         ::testing::Values(AirLeanCase{"Forward", 1.0f, 1}, AirLeanCase{"Backward", -1.0f, -1},
                                           AirLeanCase{"Half", 0.5f, 1}, AirLeanCase{"None", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlueWorld, TheTorqueFollowsTheVehiclesOwnRightAxisWhenItIsTurned) {
  ground();
  // Built without the planar constraints, because the turned bicycle has to spin about the world's
  // z axis, which they would not allow.
  CarRotate& glue = bicycle(Vec3(0, 20, 0), false);
  glue.object().transform().setEulerAngles(Vec3(0, 90, 0));  // facing +X: its right axis is -Z
  glue.Rotate(1);
  steps();
  // Read back after the step, because the body may have turned during it and the torque follows
  // the axis as it is now.
  const Vec3 right = glue.transform().right();
  EXPECT_NEAR(right.z, -1.0f, 1e-3f);
  EXPECT_NEAR(glm::length(body(glue).pendingTorque() - right * 3000.0f), 0.0f, 1e-1f);
}

TEST_F(GlueWorld, OnBothWheelsTheLeanAddsNoTorqueButTheRiderStillLeans) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 0.6f, 0));
  steps(25);  // settle on the suspension
  ASSERT_EQ(groundedWheels(glue), 2);
  glue.Rotate(1);
  for (int i = 0; i < 25; ++i) {
    steps();
    // Checked in every frame: a hop off the ground would bring the torque back and make the next
    // check fail for the wrong reason.
    ASSERT_EQ(groundedWheels(glue), 2) << i;
    EXPECT_EQ(body(glue).pendingTorque(), Vec3(0)) << i;
  }
  // The suspension may still rock the frame a little, so the bound is loose; a lean that worked as
  // torque would go well past it, as the airborne cases do.
  EXPECT_LT(std::abs(body(glue).angularVelocity().x), 0.5f);
  EXPECT_FLOAT_EQ(mylean(glue), 1.0f);
}

TEST_F(GlueWorld, WithOnlyTheRearWheelOnTheGroundTheLeanAddsNoTorque) {
  // The box ends at z = 0, so the rear wheel at -0.7 stands on it and the front wheel at 0.7 has
  // nothing below.
  ground(-100.0f, 0.0f);  // a ledge: the front wheel hangs over the edge
  CarRotate& glue = bicycle(Vec3(0, 0.55f, 0));
  glue.Rotate(-1);
  int oneWheelFrames = 0;
  for (int i = 0; i < 10; ++i) {
    steps();
    // The bicycle soon tips over the edge, so only frames with the rear wheel down and the front
    // wheel up are judged.
    if (!glue.BackCollider->isGrounded() || glue.frontCollider->isGrounded()) continue;
    ++oneWheelFrames;
    EXPECT_EQ(body(glue).pendingTorque(), Vec3(0)) << i;
    EXPECT_FLOAT_EQ(mylean(glue), -1.0f) << i;
  }
  // At least four of the ten frames must have been in that state, otherwise the loop could pass
  // without checking anything.
  EXPECT_GT(oneWheelFrames, 3);
}

TEST_F(GlueWorld, TheLeanIsKeptUntilTheNextRotateAndZeroEndsIt) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 30, 0));
  glue.Rotate(0.75f);
  // Five frames follow a single call, so the torque still pending afterwards shows that the lean
  // is applied again in every frame and not used up.
  steps(5);
  EXPECT_FLOAT_EQ(glue.rotateangle, 0.75f);
  EXPECT_GT(glm::length(body(glue).pendingTorque()), 0.0f);
  glue.Rotate(0);
  steps();
  // Zero has to clear the torque within one frame; the spin gathered so far may go on.
  EXPECT_EQ(body(glue).pendingTorque(), Vec3(0));
  EXPECT_FLOAT_EQ(mylean(glue), 0.0f);
}

TEST_F(GlueWorld, ABicycleWithoutLeanSetsTheRidersLeanToZeroEachFrame) {
  CarRotate& glue = bicycle(Vec3(0, 20, 0));
  steps();
  for (int i = 0; i < 3; ++i) {
    // A value the glue would not write by itself, so reading 0 after the step proves that the
    // parameter is written in every frame, even without a lean.
    glue.CharacterAnim->SetFloat("mylean", 4.0f);  // something else moved the rider
    steps();
    EXPECT_FLOAT_EQ(mylean(glue), 0.0f) << i;
    EXPECT_EQ(body(glue).pendingTorque(), Vec3(0)) << i;
  }
}

TEST_F(GlueWorld, AnAirborneCarLeansTooButHasNoRiderToMove) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 20, 0));
  // Changed before the first frame, so the same body and wheels run as a car throughout; the
  // animator is still attached, and leaving it alone is therefore the glue's choice by type.
  glue.VehicleType = CarRotate::Type::car;
  glue.CharacterAnim->SetFloat("mylean", 4.0f);
  glue.Rotate(-1);
  steps();
  ASSERT_EQ(groundedWheels(glue), 0);
  // -1 x 150000 x 0.02 = -3000 about the right axis, the same amount as for a bicycle.
  EXPECT_NEAR(glm::length(body(glue).pendingTorque() - Vec3(-3000.0f, 0, 0)), 0.0f, 1e-1f);
  steps(10);
  ASSERT_EQ(groundedWheels(glue), 0);
  EXPECT_LT(body(glue).angularVelocity().x, -1.0f) << "leaning back lifts the nose";
  EXPECT_FLOAT_EQ(mylean(glue), 4.0f) << "a car's glue leaves the animator alone";
}

TEST_F(GlueWorld, ACarOnItsWheelsIsNotTurnedByTheLean) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 0.6f, 0));
  glue.VehicleType = CarRotate::Type::car;
  // Half a second lets the suspension come to rest, so that both wheels carry the car before the
  // lean is set.
  steps(25);
  ASSERT_EQ(groundedWheels(glue), 2);
  glue.Rotate(1);
  for (int i = 0; i < 10; ++i) {
    steps();
    EXPECT_EQ(body(glue).pendingTorque(), Vec3(0)) << i;
  }
}

// ---- crash by contact angle ----

struct AngleCase {
  const char* name;
  Vec3 euler;  // local Euler angles at the contact
  bool frontGrounded;
  bool rearGrounded;
  bool crashes;
  bool carCrashesToo = false;  // a car's nose meets the ground whatever its wheels do
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

// Each instance pairs one vehicle type with one pose, so the twelve poses run for the car and for
// the bicycle, 24 tests in all.
class ContactAngleTest : public GlueWorld, public ::testing::WithParamInterface<std::tuple<CarRotate::Type, AngleCase>> {};

TEST_P(ContactAngleTest, ANewContactCrashesInsideTheRollWindowOrThePitchWindowOnBothWheels) {
  const auto& [type, c] = GetParam();
  CarRotate& glue = bareVehicle(type);
  // One frame runs the start code first. The pose and the wheel states are set after it, so they
  // are exactly what the contact sees.
  steps();
  glue.object().transform().setLocalEulerAngles(c.euler);
  glue.frontCollider->setGroundedForTest(c.frontGrounded);
  glue.BackCollider->setGroundedForTest(c.rearGrounded);
  touch(glue);
  // A bicycle has to match crashes alone, while a car also crashes in the rows that are marked for
  // it.
  EXPECT_EQ(glue.crashed, c.crashes || (type == CarRotate::Type::car && c.carCrashesToo)) << glue.transform().localEulerAngles().x << " "
                                     << glue.transform().localEulerAngles().z;
}

// Rolls of 90, 180 and 270 lie between 70 and 290 and crash; 30 and 330 lie outside. A pitch of 60
// is between 50 and 90 but counts for a bicycle only with both wheels down, while a car crashes
// whatever its wheels do. A raised nose reads as 320, outside the pitch window.
INSTANTIATE_TEST_SUITE_P(
    Windows, ContactAngleTest,
    ::testing::Combine(
        ::testing::Values(CarRotate::Type::car, CarRotate::Type::bicycle),
        ::testing::Values(AngleCase{"Upright", Vec3(0, 0, 0), true, true, false},
                          AngleCase{"SlightRoll", Vec3(0, 0, 30), true, true, false},
                          AngleCase{"OnItsRightSide", Vec3(0, 0, 90), false, false, true},
                          AngleCase{"OnItsRoof", Vec3(0, 0, 180), false, false, true},
                          AngleCase{"OnItsLeftSide", Vec3(0, 0, 270), true, true, true},
                          AngleCase{"RolledLeftALittle", Vec3(0, 0, 330), true, true, false},
                          AngleCase{"PitchedOnBothWheels", Vec3(60, 0, 0), true, true, true},
                          AngleCase{"PitchedFrontWheelOnly", Vec3(60, 0, 0), true, false, false, true},
                          AngleCase{"PitchedRearWheelOnly", Vec3(60, 0, 0), false, true, false, true},
                          AngleCase{"PitchedInTheAir", Vec3(60, 0, 0), false, false, false, true},
                          AngleCase{"PitchBelowTheWindow", Vec3(40, 0, 0), true, true, false},
                          AngleCase{"NoseUpOnBothWheels", Vec3(320, 0, 0), true, true, false})),
    [](const auto& info) {
      // The prefix keeps the names apart, because every pose occurs once for each type and
      // GoogleTest requires unique names within a suite.
      return std::string(std::get<0>(info.param) == CarRotate::Type::car ? "Car_" : "Bicycle_") +
             std::get<1>(info.param).name;
    });

struct BoundCase {
  const char* name;
  bool roll;      // the roll window, else the pitch window
  bool lower;     // the lower bound, else the upper
  // The bound is moved and the angle stays: +0.01 on a lower bound leaves the angle just below the
  // window, and -0.01 on an upper bound leaves it just above.
  float nudge;    // degrees added to the bound's value
  bool crashes;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class WindowBoundTest : public GlueWorld, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(WindowBoundTest, BothBoundsOfEachWindowCount) {
  const BoundCase& c = GetParam();
  CarRotate& glue = bareVehicle(CarRotate::Type::bicycle);
  steps();
  glue.frontCollider->setGroundedForTest(true);
  glue.BackCollider->setGroundedForTest(true);
  // Angles well away from 0 and 360, and for the pitch below 90, so that they read back close to
  // what was set and do not wrap.
  const float angle = c.roll ? (c.lower ? 75.0f : 285.0f) : (c.lower ? 55.0f : 80.0f);
  glue.object().transform().setLocalEulerAngles(c.roll ? Vec3(0, 0, angle) : Vec3(angle, 0, 0));
  // The bound is the angle exactly as the vehicle reports it.
  const Vec3 read = glue.transform().localEulerAngles();
  // Setting an angle and reading it back can change its last digits, and a test of equality at the
  // bound needs the very value the vehicle will compare.
  const float at = (c.roll ? read.z : read.x) + c.nudge;
  // Only the bound under test gets the measured value; its partner is opened wide, 0 or 359 for
  // the roll and 0 or 89 for the pitch. The other window is set to 300 to 310, where an angle of 0
  // never falls. For PitchAtUpper this gives a pitch window from 0 to about 80 and a roll window
  // that cannot match.
  glue.crashAngle01 = c.roll && c.lower ? at : c.roll ? 0.0f : 300.0f;
  glue.crashAngle02 = c.roll && !c.lower ? at : c.roll ? 359.0f : 310.0f;
  glue.crashAngle03 = !c.roll && c.lower ? at : !c.roll ? 0.0f : 300.0f;
  glue.crashAngle04 = !c.roll && !c.lower ? at : !c.roll ? 89.0f : 310.0f;
  touch(glue);
  EXPECT_EQ(glue.crashed, c.crashes);
}

// A nudge of 0 puts the angle exactly on the bound and must crash, so the comparisons include both
// ends; a hundredth of a degree outside must not.
INSTANTIATE_TEST_SUITE_P(Bounds, WindowBoundTest,
                         ::testing::Values(BoundCase{"RollAtLower", true, true, 0.0f, true},
                                           BoundCase{"RollJustBelowLower", true, true, 0.01f, false},
                                           BoundCase{"RollAtUpper", true, false, 0.0f, true},
                                           BoundCase{"RollJustAboveUpper", true, false, -0.01f, false},
                                           BoundCase{"PitchAtLower", false, true, 0.0f, true},
                                           BoundCase{"PitchJustBelowLower", false, true, 0.01f, false},
                                           BoundCase{"PitchAtUpper", false, false, 0.0f, true},
                                           BoundCase{"PitchJustAboveUpper", false, false, -0.01f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlueWorld, ARollWindowWithItsBoundsSwappedNeverMatches) {
  CarRotate& glue = bareVehicle(CarRotate::Type::car);
  // A roll would have to be at least 290 and at most 70 at once, which no number is; the window
  // does not wrap through 0.
  glue.crashAngle01 = 290;  // meant as 290 round through 0 to 70: not one window
  glue.crashAngle02 = 70;
  // Euler angles stay below 360, so a pitch window at 400 is switched off and only the roll can
  // decide.
  glue.crashAngle03 = 400;  // no pitch crash either
  glue.crashAngle04 = 400;
  steps();
  for (float z : {0.0f, 10.0f, 70.0f, 180.0f, 290.0f, 300.0f, 359.0f}) {
    glue.object().transform().setLocalEulerAngles(Vec3(0, 0, z));
    touch(glue);
    EXPECT_FALSE(glue.crashed) << z;
  }
}

TEST_F(GlueWorld, TheAnglesAreReadRelativeToTheParent) {
  CarRotate& glue = bareVehicle(CarRotate::Type::car);
  Object& carrier = engine().createObject("Carrier");
  carrier.transform().setEulerAngles(Vec3(0, 0, 90));
  glue.object().setParent(&carrier);
  // Set again after the change of parent, so that the local roll is 0 whatever the re-parenting
  // did to the pose.
  glue.object().transform().setLocalEulerAngles(Vec3(0, 0, 0));
  steps();
  // The roll in the world is 90, inside the window, so a check on world angles would crash at the
  // next contact.
  ASSERT_NEAR(glue.transform().eulerAngles().z, 90.0f, 1e-3f);
  touch(glue);
  EXPECT_FALSE(glue.crashed);
  // Now the local roll itself is inside the window, which shows that the quiet result before came
  // from the angle and not from a contact that was ignored.
  glue.object().transform().setLocalEulerAngles(Vec3(0, 0, 100));
  touch(glue);
  EXPECT_TRUE(glue.crashed);
}

TEST_F(GlueWorld, RestingAtACrashAngleWithoutANewContactIsNoCrash) {
  CarRotate& glue = bareVehicle(CarRotate::Type::car);
  glue.object().transform().setLocalEulerAngles(Vec3(0, 0, 90));
  // A full second at a roll of 90 changes nothing, since the angles are looked at when a contact
  // arrives and not in every frame.
  steps(50);
  EXPECT_FALSE(glue.crashed);
  touch(glue);
  EXPECT_TRUE(glue.crashed);
}

TEST_F(GlueWorld, OnceCrashedFurtherContactsAndExplosivesLeaveTheFlagSet) {
  CarRotate& glue = bareVehicle(CarRotate::Type::car);
  steps();
  glue.object().transform().setLocalEulerAngles(Vec3(0, 0, 90));
  touch(glue);
  ASSERT_TRUE(glue.crashed);
  // Back upright, where a contact alone would not crash; the flag must survive it, because
  // contacts only ever set it.
  glue.object().transform().setLocalEulerAngles(Vec3(0, 0, 0));
  touch(glue);
  EXPECT_TRUE(glue.crashed);
  Object& mine = engine().createObject("Mine");
  mine.setTag("Explosive");
  engine().deliverTrigger(platform::TriggerPhase::Enter, glue.object(), mine);
  EXPECT_TRUE(glue.crashed);
}

// ---- crash by explosive and by the editor event ----

struct TriggerCase {
  const char* name;
  CarRotate::Type type;
  const char* tag;
  platform::TriggerPhase phase;
  bool crashes;
};

// Gives failures the name of the case in place of the raw bytes of the struct.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class ExplosiveTriggerTest : public GlueWorld, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(ExplosiveTriggerTest, OnlyEnteringAnExplosiveTriggerCrashes) {
  const TriggerCase& c = GetParam();
  CarRotate& glue = bareVehicle(c.type);
  steps();
  // The zone has no collider; the event is delivered by hand, so its tag and phase are the only
  // things that vary.
  Object& zone = engine().createObject("Zone");
  zone.setTag(c.tag);
  engine().deliverTrigger(c.phase, glue.object(), zone);
  EXPECT_EQ(glue.crashed, c.crashes);
}

// The tag has to match exactly, upper case included, and only the Enter phase counts: staying in
// or leaving an explosive zone does nothing. The vehicle type makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Tags, ExplosiveTriggerTest,
    ::testing::Values(TriggerCase{"CarEntersExplosive", CarRotate::Type::car, "Explosive", platform::TriggerPhase::Enter, true},
                      TriggerCase{"BicycleEntersExplosive", CarRotate::Type::bicycle, "Explosive", platform::TriggerPhase::Enter, true},
                      TriggerCase{"LowerCaseTag", CarRotate::Type::car, "explosive", platform::TriggerPhase::Enter, false},
                      TriggerCase{"EnemyTag", CarRotate::Type::car, "Enemy", platform::TriggerPhase::Enter, false},
                      TriggerCase{"StaysInExplosive", CarRotate::Type::car, "Explosive", platform::TriggerPhase::Stay, false},
                      TriggerCase{"LeavesExplosive", CarRotate::Type::car, "Explosive", platform::TriggerPhase::Exit, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlueWorld, ASwitchedOffGlueStillCrashesOnContactsAndTriggers) {
  CarRotate& glue = bareVehicle(CarRotate::Type::car);
  steps();
  // Switching the component off does not stop the trigger event from reaching it, so code that
  // wants no more crashes cannot rely on disabling the glue.
  glue.setEnabled(false);
  Object& mine = engine().createObject("Mine");
  mine.setTag("Explosive");
  engine().deliverTrigger(platform::TriggerPhase::Enter, glue.object(), mine);
  EXPECT_TRUE(glue.crashed);
}

// ---- real contacts ----

struct DropCase {
  const char* name;
  float roll;
  bool crashes;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Unlike the window tests, these let the physics find the contact, so the crash check runs on
// angles that come from a real body.
class DropTest : public GlueWorld, public ::testing::WithParamInterface<DropCase> {};

/// Counts the contacts that reach its object, so a drop test knows the ground was really hit.
struct ContactCounter : platform::Component {
  int contacts = 0;
  void onContact(const platform::Collision&) override { ++contacts; }
};

TEST_P(DropTest, ABicycleDroppedOnTheGroundCrashesOnlyWhenItLandsOnItsSide) {
  ground();
  // The planar constraints are left out because the next ones replace them; freezing the rotation
  // keeps the roll from changing on impact, so the contact reads the angle of the case.
  CarRotate& glue = bicycle(Vec3(0, 1.5f, 0), false);
  glue.crashAngle01 = 70;
  glue.crashAngle02 = 290;
  glue.crashAngle03 = 50;
  glue.crashAngle04 = 90;
  glue.object().transform().setEulerAngles(Vec3(0, 0, GetParam().roll));
  body(glue).setConstraints(platform::Rigidbody::FreezeRotation);  // lands as it was let go
  auto& counter = glue.object().addComponent<ContactCounter>();
  steps(75);
  EXPECT_LT(glue.transform().position().y, 1.0f);  // it came down
  // The counter sits on the same object as the glue, so a missing contact shows up here and is not
  // mistaken for a fault in the crash check.
  EXPECT_GE(counter.contacts, 1);
  EXPECT_EQ(glue.crashed, GetParam().crashes);
}

// All three rolls lie between 70 and 290. The upright case has its own test below, because there
// the wheels take the landing and the frame gets no contact.
INSTANTIATE_TEST_SUITE_P(Drops, DropTest,
                         ::testing::Values(DropCase{"OnItsSide", 90.0f, true}, DropCase{"OnItsOtherSide", 270.0f, true},
                                           DropCase{"OnItsRoof", 180.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlueWorld, ABicycleStandingOnItsWheelsHitByAFallingCrateIsNotCrashed) {
  ground();
  CarRotate& glue = bicycle(Vec3(0, 0.6f, 0));
  glue.crashAngle01 = 70;
  glue.crashAngle02 = 290;
  glue.crashAngle03 = 50;
  glue.crashAngle04 = 90;
  auto& counter = glue.object().addComponent<ContactCounter>();
  // Half a second to settle; only then do the grounded wheels and the zero contacts describe a
  // bicycle at rest.
  steps(25);
  ASSERT_EQ(groundedWheels(glue), 2);
  ASSERT_EQ(counter.contacts, 0);  // the wheels hold the frame off the ground
  Object& crate = engine().createObject("Crate");
  // Dropped from above onto the frame, so the contact is real while the bicycle's roll and pitch
  // stay near 0, outside both windows.
  crate.transform().setPosition(Vec3(0, 3, 0));
  crate.addComponent<platform::Rigidbody>().mass = 30;
  crate.addComponent<platform::BoxCollider>().size = Vec3(0.3f);
  steps(75);
  // The crate must have hit, otherwise the missing crash would prove nothing.
  EXPECT_GE(counter.contacts, 1);
  EXPECT_FALSE(glue.crashed);
}

// ---- scenes and operations by name ----

TEST_F(GlueWorld, ASceneSetsEveryEditorFieldByNameAndCallsTheOperationsByName) {
  using Json = nlohmann::json;
  // References are given as object ids: 2 and 3 lead to the wheel colliders on those objects, 5 to
  // the animator and 4 to the object itself. VehicleType 1 is the bicycle.
  Json glue = {{"type", "CarRotate"},    {"speed", 2.5},        {"rotateangle", 0.25},   {"frontCollider", 2},
               {"BackCollider", 3},      {"VehicleType", 1},    {"crashAngle01", 70},    {"crashAngle02", 290},
               {"crashAngle03", 50},     {"crashAngle04", 90},  {"CoM", 4},              {"wheelie", 1.5},
               {"CharacterAnim", 5},     {"massshift", 0.75}};
  Json doc = {{"objects",
               {{{"id", 1}, {"name", "Bicycle"}, {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}, glue}}},
                {{"id", 2}, {"name", "Front"}, {"parent", 1}, {"components", {{{"type", "WheelCollider"}}}}},
                {{"id", 3}, {"name", "Rear"}, {"parent", 1}, {"components", {{{"type", "WheelCollider"}}}}},
                {{"id", 4}, {"name", "CoM"}, {"parent", 1}},
                {{"id", 5}, {"name", "Rider"}, {"parent", 1}, {"components", {{{"type", "Animator"}}}}}}}};
  engine().scenes().addScene("1", doc);
  // Opening the scene fills in the fields but runs no frame yet, so the checks up to the first
  // step see the values from the scene.
  ASSERT_TRUE(engine().openFirstScene("1"));
  auto* c = engine().findByType<CarRotate>();
  ASSERT_NE(c, nullptr);
  // This has to be read before the first frame, which replaces the 2.5 with 150000.
  EXPECT_FLOAT_EQ(c->speed, 2.5f);
  EXPECT_FLOAT_EQ(c->rotateangle, 0.25f);
  EXPECT_EQ(c->frontCollider->object().name(), "Front");
  EXPECT_EQ(c->BackCollider->object().name(), "Rear");
  EXPECT_EQ(c->VehicleType, CarRotate::Type::bicycle);
  EXPECT_FLOAT_EQ(c->crashAngle01, 70.0f);
  EXPECT_FLOAT_EQ(c->crashAngle02, 290.0f);
  EXPECT_FLOAT_EQ(c->crashAngle03, 50.0f);
  EXPECT_FLOAT_EQ(c->crashAngle04, 90.0f);
  EXPECT_EQ(c->CoM->name(), "CoM");
  EXPECT_FLOAT_EQ(c->wheelie, 1.5f);
  EXPECT_EQ(c->CharacterAnim->object().name(), "Rider");
  EXPECT_FLOAT_EQ(c->massshift, 0.75f);
  EXPECT_FALSE(c->crashed);

  // Private state is readable but not settable by name.
  const platform::TypeInfo* type = c->typeInfo();
  ASSERT_NE(type, nullptr);
  std::vector<std::string> fields;
  for (const auto& f : type->fields) fields.push_back(f.name);
  // The vectors are compared element by element, so adding, removing, renaming or reordering a
  // registered field means changing this list too.
  EXPECT_EQ(fields, (std::vector<std::string>{"speed", "rotateangle", "rgbody", "frontCollider", "BackCollider",
                                              "VehicleType", "crashAngle01", "crashAngle02", "crashAngle03",
                                              "crashAngle04", "CoM", "crashed", "wheelie", "CharacterAnim", "cb",
                                              "massshift", "currentposition"}));
  // Read-only access is expected for exactly the two named fields; any other field that becomes
  // read-only fails as well, and the message names it.
  for (const auto& f : type->fields)
    EXPECT_EQ(f.access == platform::FieldAccess::ReadOnly, f.name == "rgbody" || f.name == "currentposition") << f.name;

  steps();
  EXPECT_FLOAT_EQ(c->speed, 150000.0f);
  // The lean from the scene reaches the rider without any call to Rotate, because the frame works
  // from the stored rotateangle.
  EXPECT_FLOAT_EQ(c->CharacterAnim->GetFloat("mylean"), 0.25f);
  const platform::OperationInfo* rotate = type->operation("Rotate");
  ASSERT_NE(rotate, nullptr);
  // The call goes through the operation table with a wrapped argument and changes the stored lean
  // at once; no frame is needed in between.
  rotate->call(*c, platform::Arg(-0.5f));
  EXPECT_FLOAT_EQ(c->rotateangle, -0.5f);
  const platform::OperationInfo* crash = type->operation("CarashedBike");
  ASSERT_NE(crash, nullptr);
  // The operation takes an empty argument and sets the flag directly, without a contact, an angle
  // or a trigger.
  crash->call(*c, platform::Arg());
  EXPECT_TRUE(c->crashed);
}

}  // namespace
}  // namespace vehicles::tests
