#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/vehicles/CarAI.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/Helicopter.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/vehicles/PlaneController.h"

namespace platform::tests {
namespace {

/// Flat ground at 0 from z = -50, a ramp from z = 20 up to 3 units at z = 32, a drop back to the
/// ground at z = 33, and flat ground again to z = 200.
TerrainCollider& rampStrip(PhysicsScene& s) {
  Object& o = s.engine().createObject("Strip");
  auto& t = o.addComponent<TerrainCollider>();
  t.startZ = -50;
  t.spacing = 1;
  for (int i = 0; i <= 250; ++i) {
    const float z = -50.0f + static_cast<float>(i);
    t.heights.push_back(z >= 20 && z <= 32 ? (z - 20) * 0.25f : 0.0f);
  }
  return t;
}

TEST(PhysicsVehicleTest, ACarOnHeldThrottleClimbsTheRampFliesAndLandsOnItsWheels) {
  PhysicsScene s;
  rampStrip(s);
  Object& car = s.car(Vec3(0, 0.7f, 0));
  s.steps(25);  // settle on the suspension
  ASSERT_EQ(s.groundedWheels(car), 4);
  s.engine().input().hold(Input::throttle, 1.0f);

  float highest = 0;
  int airborneSteps = 0;
  int landedAt = -1;
  for (int i = 0; i < 400 && landedAt < 0; ++i) {
    s.steps();
    const Vec3 p = car.transform().position();
    highest = std::max(highest, p.y);
    if (p.z > 33 && s.groundedWheels(car) == 0) ++airborneSteps;
    if (airborneSteps > 5 && s.groundedWheels(car) >= 2) landedAt = i;
  }
  EXPECT_GT(highest, 3.5f);  // above the lip of the ramp
  EXPECT_GT(airborneSteps, 10);
  ASSERT_GE(landedAt, 0) << "never came down on its wheels";
  s.engine().input().release(Input::throttle);
  s.steps(100);
  const Vec3 p = car.transform().position();
  EXPECT_GT(p.z, 40.0f);
  EXPECT_NEAR(p.y, 0.7f, 0.3f);
  EXPECT_EQ(s.groundedWheels(car), 4);
  const float pitch = car.transform().eulerAngles().x;
  EXPECT_TRUE(pitch < 10 || pitch > 350) << pitch;
  EXPECT_GT(car.getComponent<CarController>()->speed(), 20.0f);
}

struct FlipCase {
  const char* name;
  std::function<void(PhysicsScene&, Object&)> setUp;
  std::function<void(Object&, float)> lean;
};

class PhysicsFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(PhysicsFlipTest, AHeldAirLeanFlipsTheBikeOnceAndItLandsOnItsWheels) {
  PhysicsScene s;
  s.ground();
  Object& bike = s.twoWheeler("Bike", Vec3(0, 0.6f, 0));
  GetParam().setUp(s, bike);
  s.steps(25);
  ASSERT_EQ(s.groundedWheels(bike), 2);
  auto& rb = *bike.getComponent<Rigidbody>();
  rb.setVelocity(Vec3(0, 11, 6));  // off a kicker

  // Lean forward for half a turn, then back until the spin has stopped: one full flip.
  float turned = 0;
  bool braking = false;
  int airborne = 0;
  for (int i = 0; i < 250; ++i) {
    float lean = 0;
    if (!braking && turned < glm::pi<float>()) lean = 1;
    else if (rb.angularVelocity().x > 0.05f) braking = true, lean = -1;
    GetParam().lean(bike, lean);
    s.steps();
    turned += rb.angularVelocity().x * 0.02f;
    airborne += s.groundedWheels(bike) == 0;
    if (airborne > 10 && s.groundedWheels(bike) == 2) break;
  }
  GetParam().lean(bike, 0);
  EXPECT_NEAR(turned, 2 * glm::pi<float>(), 0.5f);
  s.steps(50);
  EXPECT_EQ(s.groundedWheels(bike), 2);
  const Vec3 up = bike.transform().up();
  EXPECT_GT(up.y, 0.95f) << "upside down or on its nose";
  EXPECT_NEAR(bike.transform().position().y, 0.5f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Bikes, PhysicsFlipTest,
    ::testing::Values(
        FlipCase{"Motorbike", [](PhysicsScene&, Object& b) { b.addComponent<MotorbikeController>(); },
                 [](Object& b, float lean) { b.getComponent<MotorbikeController>()->lean = lean; }},
        FlipCase{"Bicycle",
                 [](PhysicsScene&, Object& b) {
                   b.addComponent<BicycleInputHub>();
                   b.addComponent<BicycleController>().airLeanTorque = 1500;
                 },
                 [](Object& b, float lean) { b.getComponent<BicycleInputHub>()->verticalMassShift = lean; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The car and the world keep which wheels a car has and which body each wheel drives; a wheel that
// is switched off, moved to another vehicle, added or taken away counts from the next step on.
TEST(PhysicsVehicleTest, ChangesToACarsWheelsTakeEffectAtTheNextStep) {
  PhysicsScene s;
  s.ground();
  Object& car = s.car(Vec3(0, 0.8f, 0));
  Object& trailer = s.box("Trailer", Vec3(0, 0.5f, -20), Vec3(1), 200);
  car.getComponent<CarController>()->useHeldControls = false;
  car.getComponent<CarController>()->throttleInput = 1.0f;
  s.steps(30);
  const std::vector<WheelCollider*> wheels = s.wheelsOf(car);
  ASSERT_EQ(wheels.size(), 4u);
  for (WheelCollider* w : wheels) EXPECT_GT(w->motorTorque, 0.0f);

  // One change at a time, each seen at the next step.
  wheels[0]->setEnabled(false);
  wheels[0]->motorTorque = 0.0f;
  s.steps(1);
  EXPECT_EQ(wheels[0]->motorTorque, 0.0f) << "a switched-off wheel is not driven";
  EXPECT_GT(wheels[2]->motorTorque, 0.0f);

  wheels[1]->object().setParent(&trailer, false);
  s.steps(1);
  // The moved wheel now bears the trailer, which was at rest on the ground: its spring lifts it.
  EXPECT_TRUE(wheels[1]->isGrounded());
  EXPECT_GT(trailer.getComponent<Rigidbody>()->velocity().y, 0.1f);
  wheels[1]->motorTorque = 0.0f;
  s.steps(1);
  EXPECT_EQ(wheels[1]->motorTorque, 0.0f) << "the car no longer drives a wheel of another vehicle";

  auto& added = s.engine().createObject("Spare", &car).addComponent<WheelCollider>();
  s.steps(1);
  EXPECT_GT(added.motorTorque, 0.0f) << "a new one is driven";
}

TEST(PhysicsVehicleTest, TheBikeLeansOnlyWhileBothWheelsAreOffTheGround) {
  PhysicsScene s;
  s.ground();
  Object& bike = s.twoWheeler("Bike", Vec3(0, 0.6f, 0));
  auto& moto = bike.addComponent<MotorbikeController>();
  s.steps(25);
  moto.lean = 1;
  s.steps(25);
  EXPECT_LT(std::abs(bike.getComponent<Rigidbody>()->angularVelocity().x), 0.5f);
  EXPECT_EQ(s.groundedWheels(bike), 2);
}

TEST(PhysicsVehicleTest, TheMotorbikeRidesOnItsThrottleAndFeedsTheRidersAnimator) {
  PhysicsScene s;
  s.ground();
  Object& bike = s.twoWheeler("Bike", Vec3(0, 0.6f, 0));
  auto& moto = bike.addComponent<MotorbikeController>();
  Object& rider = s.engine().createObject("Rider", &bike);
  moto.rider = &rider.addComponent<Animator>();
  s.steps(25);
  moto.accelForward = 1;
  moto.steer = 0.5f;
  s.steps(100);
  EXPECT_GT(bike.transform().position().z, 5.0f);
  EXPECT_GT(moto.speed(), 10.0f);
  EXPECT_FLOAT_EQ(moto.rider->GetFloat("speed"), moto.speed());
  EXPECT_FLOAT_EQ(moto.rider->GetFloat("steer"), 0.5f);
  EXPECT_TRUE(moto.rider->GetBool("grounded"));
  EXPECT_FLOAT_EQ(moto.frontWheel->steerAngle, 0.5f * moto.maxSteerAngle);

  moto.accelForward = 0;
  moto.brake = true;
  s.steps(150);
  EXPECT_LT(moto.speed(), 0.5f);

  moto.accelForward = 1;
  s.steps(1);
  moto.setEnabled(false);  // a switched-off bike leaves its wheels idle
  EXPECT_EQ(moto.rearWheel->motorTorque, 0.0f);
  EXPECT_EQ(moto.frontWheel->steerAngle, 0.0f);
}

TEST(PhysicsVehicleTest, TheCamerasTrailTheirTargetsInEachView) {
  PhysicsScene s;
  Object& car = s.engine().createObject("Car");
  car.transform().setPosition(Vec3(0, 1, 30));
  auto& cam = s.engine().createObject("DrivingCamera").addComponent<DrivingCamera>();
  cam.target = &car;
  struct View {
    int mode;
    Vec3 offset;
  };
  const Vec3 o = cam.offset;
  for (const View& v : {View{0, o}, View{1, o * 0.6f}, View{2, o * 1.5f}, View{4, o * 2.0f}, View{9, o}}) {
    cam.setMode(v.mode);
    s.steps();
    const Vec3 at = cam.transform().position() - car.transform().position();
    EXPECT_NEAR(glm::length(at - v.offset), 0.0f, 1e-4f) << v.mode;
    EXPECT_GT(glm::dot(cam.transform().forward(), -at), 0.99f * glm::length(at)) << v.mode;
  }
  cam.setMode(DrivingCamera::overheadMode);
  s.steps();
  EXPECT_GT(cam.transform().position().y, car.transform().position().y + 5);

  auto& bikeCam = s.engine().createObject("BikeCamera").addComponent<MotorbikeCamera>();
  bikeCam.target = &car;
  s.steps();
  EXPECT_NEAR(glm::length(bikeCam.transform().position() - car.transform().position() - bikeCam.offset), 0.0f, 1e-4f);
}

/// One pose per step of a scripted run in a fresh engine: a car on the ramp strip with crates.
std::vector<float> recordRun() {
  PhysicsScene s;
  rampStrip(s);
  Object& car = s.car(Vec3(0, 0.7f, 0));
  for (int i = 0; i < 4; ++i) s.box("Crate", Vec3(0, 0.5f + static_cast<float>(i), 45.0f + static_cast<float>(i) * 0.3f), Vec3(1), 30);
  std::vector<float> poses;
  for (int i = 0; i < 300; ++i) {
    if (i == 20) s.engine().input().hold(Input::throttle, 1.0f);
    if (i == 200) s.engine().input().hold(Input::brake, 1.0f);
    s.steps();
    const Vec3 p = car.transform().position();
    const Quat q = car.transform().rotation();
    poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return poses;
}

TEST(PhysicsVehicleTest, TheSameRunGivesTheSameTrajectoryBitForBit) {
  const std::vector<float> first = recordRun();
  const std::vector<float> second = recordRun();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_GT(first[first.size() - 5], 30.0f);  // the car did go somewhere (z of the last pose)
}

struct CountingCar : CarController {
  int hard = 0;
  void onHardContact(const Collision& c) override {
    ++hard;
    CarController::onHardContact(c);
  }
};

TEST(PhysicsVehicleTest, TheCarHandlesOnlyContactsWithPointsAtTheMinimumForceOrMore) {
  PhysicsScene s;
  Object& car = s.engine().createObject("Car");
  auto& controller = car.addComponent<CountingCar>();
  Object& sound = s.engine().createObject("Crash");
  auto& crash = sound.addComponent<AudioSource>();
  crash.playOnEnable = false;
  controller.crashSound = &crash;
  controller.setEnabled(false);  // contacts reach a switched-off controller too
  Object& wall = s.engine().createObject("Wall");
  const ContactPoint point{Vec3(0), Vec3(0, 0, -1)};
  struct Case {
    float speed;
    bool withPoint;
    int handled;
  };
  for (const Case& c : {Case{4.99f, true, 0}, Case{5.0f, true, 1}, Case{12.0f, false, 1}, Case{12.0f, true, 2}}) {
    Collision hit;
    hit.other = &wall;
    if (c.withPoint) hit.contacts.push_back(point);
    hit.relativeVelocity = Vec3(0, 0, c.speed);
    s.engine().deliverContact(car, hit);
    EXPECT_EQ(controller.hard, c.handled) << c.speed;
  }
  EXPECT_TRUE(crash.isPlaying());
}

TEST(PhysicsVehicleTest, ThePackagesOwnResetRightsAnOverturnedCarAfterItsTime) {
  PhysicsScene s;
  s.ground();
  Object& car = s.car(Vec3(0, 1.2f, 0));
  auto& controller = *car.getComponent<CarController>();
  car.transform().setEulerAngles(Vec3(0, 0, 180));
  s.steps(40);
  EXPECT_NEAR(controller.rollAngle(), 180.0f, 1.0f);
  controller.resetTime = 0.05f;
  controller.ResetCar();  // the frame time is 0.02: not yet
  controller.ResetCar();
  EXPECT_NEAR(controller.rollAngle(), 180.0f, 1.0f);
  controller.ResetCar();
  EXPECT_NEAR(controller.rollAngle(), 0.0f, 1e-3f);
  EXPECT_EQ(controller.resetTimer, 0.0f);
  controller.automaticReset = false;
  car.transform().setEulerAngles(Vec3(0, 0, 90));
  controller.ResetCar();
  EXPECT_EQ(controller.resetTimer, 0.0f);
}

TEST(PhysicsVehicleTest, AnAIDriverChasesItsTarget) {
  PhysicsScene s;
  s.ground();
  Object& player = s.box("Player", Vec3(0, 0.5f, 40), Vec3(1), 0);
  player.setTag("Player");
  Object& enemy = s.car(Vec3(0, 0.7f, 0));
  enemy.addComponent<CarAI>();
  s.steps(150);
  const float z = enemy.transform().position().z;
  EXPECT_GT(z, 10.0f);
  player.transform().setPosition(Vec3(0, 0.5f, -60));  // now behind: it brakes and backs up
  s.steps(300);
  EXPECT_LT(enemy.getComponent<Rigidbody>()->velocity().z, -2.0f);
  EXPECT_LT(enemy.transform().position().z, z + 40);
}

TEST(PhysicsVehicleTest, APlaneTakesOffClimbsAndLandsOnItsGear) {
  PhysicsScene s;
  s.ground(0, Vec3(20, 1, 4000), 1900);
  Object& plane = s.engine().createObject("Plane");
  plane.transform().setPosition(Vec3(0, 0.8f, 0));
  auto& rb = plane.addComponent<Rigidbody>();
  rb.mass = 1000;
  rb.setConstraints(98);
  auto& hull = plane.addComponent<BoxCollider>();
  hull.size = Vec3(1.5f, 1, 6);
  hull.center = Vec3(0, 0.9f, 0);
  s.wheel(plane, "NoseGear", Vec3(0, 0, 2), 0.3f, 0.3f, 30000, 4000);
  s.wheel(plane, "MainGear", Vec3(0, 0, -1), 0.3f, 0.3f, 30000, 4000);
  auto& pilot = plane.addComponent<PlaneController>();
  s.steps(25);
  ASSERT_EQ(s.groundedWheels(plane), 2);

  // The pilot holds a nose attitude (degrees up) with the pitch control.
  const auto noseUp = [&] {
    const float x = plane.transform().eulerAngles().x;
    return -(x > 180 ? x - 360 : x);
  };
  const auto hold = [&](float degrees) { pilot.pitch = std::clamp((degrees - noseUp()) * 0.2f, -1.0f, 1.0f); };

  pilot.throttle = 1;
  float highest = 0;
  bool leftGround = false;
  for (int i = 0; i < 1500 && highest < 40; ++i) {
    hold(pilot.forwardSpeed() > 28 ? 8.0f : 0.0f);
    s.steps();
    highest = std::max(highest, plane.transform().position().y);
    leftGround = leftGround || !pilot.onGround();
  }
  EXPECT_TRUE(leftGround);
  EXPECT_GT(highest, 40.0f);
  EXPECT_GT(rb.velocity().y, 0.0f);

  // Throttle shut, nose a little down: it glides onto the runway, flares and rolls to a stop.
  pilot.throttle = 0;
  bool touched = false;
  for (int i = 0; i < 5000 && !(touched && glm::length(rb.velocity()) < 0.5f); ++i) {
    hold(touched ? 0.0f : plane.transform().position().y < 4 ? 3.0f : -4.0f);
    s.steps();
    touched = touched || pilot.onGround();
  }
  EXPECT_TRUE(touched);
  EXPECT_EQ(s.groundedWheels(plane), 2);
  EXPECT_LT(glm::length(rb.velocity()), 0.5f);
  EXPECT_GT(plane.transform().up().y, 0.95f);
}

/// A side-on plane like the one that takes off above: 1000 kg, hull, nose and main gear, the
/// controller on held controls and a propeller child.
Object& heldPlane(PhysicsScene& s, Vec3 at) {
  Object& plane = s.engine().createObject("Plane");
  plane.transform().setPosition(at);
  auto& rb = plane.addComponent<Rigidbody>();
  rb.mass = 1000;
  rb.setConstraints(98);
  auto& hull = plane.addComponent<BoxCollider>();
  hull.size = Vec3(1.5f, 1, 6);
  hull.center = Vec3(0, 0.9f, 0);
  s.wheel(plane, "NoseGear", Vec3(0, 0, 2), 0.3f, 0.3f, 30000, 4000);
  s.wheel(plane, "MainGear", Vec3(0, 0, -1), 0.3f, 0.3f, 30000, 4000);
  auto& pilot = plane.addComponent<PlaneController>();
  pilot.useHeldControls = true;
  pilot.propeller = &s.engine().createObject("Propeller", &plane);
  return plane;
}

/// The nose's angle above the horizon, degrees.
float noseUp(const Object& plane) {
  const float x = plane.transform().eulerAngles().x;
  return -(x > 180 ? x - 360 : x);
}

TEST(PhysicsVehicleTest, ThePlanesHeldControlsLeanTheNoseBrakeTheWheelsAndTurnThePropeller) {
  // In the air at 40: leaning back lifts the nose, leaning forward drops it, like a bicycle's.
  for (float lean : {-1.0f, 1.0f}) {
    SCOPED_TRACE(lean);
    PhysicsScene s;
    Object& plane = heldPlane(s, Vec3(0, 200, 0));
    plane.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 40));
    s.engine().input().hold(Input::throttle, 1.0f);
    s.engine().input().hold(Input::lean, lean);
    s.steps(25);
    EXPECT_GT(noseUp(plane) * -lean, 2.0f) << "half a second of lean turns the nose the lean's way";
  }

  // Rolling at 20 with the throttle shut: the brake stops it in a shorter run than a gentle idle
  // brake; in the air the air brakes slow it more than the drag alone.
  float run[2], airSpeed[2];
  for (int braking = 0; braking < 2; ++braking) {
    PhysicsScene s;
    s.ground(0, Vec3(20, 1, 2000), 900);
    Object& plane = heldPlane(s, Vec3(0, 0.8f, 0));
    plane.getComponent<PlaneController>()->groundBrakeTorque = 500;
    s.steps(25);
    plane.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 20));
    if (braking) s.engine().input().hold(Input::brake, 1.0f);
    s.steps(400);
    EXPECT_LT(glm::length(plane.getComponent<Rigidbody>()->velocity()), 0.1f);
    run[braking] = plane.transform().position().z;

    Object& flyer = heldPlane(s, Vec3(0, 300, 0));
    flyer.getComponent<Rigidbody>()->useGravity = false;
    flyer.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 40));
    s.steps(100);
    airSpeed[braking] = glm::length(flyer.getComponent<Rigidbody>()->velocity());
  }
  EXPECT_LT(run[1], run[0] * 0.6f) << "braking run " << run[1] << ", idle run " << run[0];
  EXPECT_LT(airSpeed[1], airSpeed[0] - 2.0f) << "with air brakes " << airSpeed[1] << ", without " << airSpeed[0];

  // Under a ceiling, a climb on full throttle with the nose held 8 degrees up tops out in the thin
  // air above it and flies on there.
  {
    PhysicsScene s;
    Object& plane = heldPlane(s, Vec3(0, 50, 0));
    auto& pilot = *plane.getComponent<PlaneController>();
    pilot.ceiling = 80;
    plane.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 40));
    s.engine().input().hold(Input::throttle, 1.0f);
    float highest = 0;
    for (int i = 0; i < 3000; ++i) {
      s.engine().input().hold(Input::lean, -std::clamp((8.0f - noseUp(plane)) * 0.2f, -1.0f, 1.0f));
      s.steps();
      highest = std::max(highest, plane.transform().position().y);
    }
    EXPECT_GT(highest, 80.0f);
    EXPECT_LT(highest, 80.0f + pilot.ceilingBand + 15.0f) << "the speed it had carries it only a little higher";
    EXPECT_GT(plane.transform().position().y, 70.0f) << "and it flies on in the air it has";
  }

  // Stalled, nose 30 degrees above a level flight path with the controls let go: the stall recovery
  // drops the nose back below the stall; without it the nose stays up.
  float noseAfter[2];
  for (int recovering = 0; recovering < 2; ++recovering) {
    PhysicsScene s;
    Object& plane = heldPlane(s, Vec3(0, 300, 0));
    auto& pilot = *plane.getComponent<PlaneController>();
    pilot.stability = 0;
    pilot.stallRecovery = recovering ? 100.0f : 0.0f;
    plane.transform().setEulerAngles(Vec3(-30, 0, 0));
    plane.getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 20));
    s.steps(50);
    noseAfter[recovering] = noseUp(plane);
  }
  EXPECT_GT(noseAfter[0], 25.0f);
  EXPECT_LT(noseAfter[1], 12.0f) << "the nose falls towards the flight path, which falls too";

  // The propeller idles with the throttle shut and runs eight times as fast at full throttle.
  PhysicsScene s;
  Object& plane = heldPlane(s, Vec3(0, 0.8f, 0));
  Object& propeller = *plane.children().back();
  const auto turnIn = [&](int steps) {
    float turned = 0;
    for (int i = 0; i < steps; ++i) {
      const Quat before = propeller.transform().localRotation();
      s.steps();
      turned += glm::degrees(glm::angle(propeller.transform().localRotation() * glm::inverse(before)));
    }
    return turned;
  };
  EXPECT_NEAR(turnIn(5), 360.0f * 0.1f, 0.5f);
  s.engine().input().hold(Input::throttle, 1.0f);
  s.steps();
  EXPECT_NEAR(turnIn(5), 2880.0f * 0.1f, 0.5f);
}

TEST(PhysicsVehicleTest, AHelicopterCarriesACarAndReleasesItWhenTheCarIsTakenFromUnderIt) {
  PhysicsScene s;
  s.ground();
  Object& heli = s.engine().createObject("Helicopter");
  heli.transform().setPosition(Vec3(0, 20, 0));
  auto& rotor = heli.addComponent<Rigidbody>();
  rotor.isKinematic = true;
  Object& car = s.car(Vec3(0, 17, 0));
  car.setParent(&heli, true);
  auto& carrier = heli.addComponent<Helicopter>();
  s.steps(2);
  ASSERT_TRUE(carrier.carries(&car));
  for (int i = 0; i < 50; ++i) {
    heli.transform().setPosition(heli.transform().position() + Vec3(0, 0, 0.2f));  // 10 units per second
    s.steps();
  }
  EXPECT_NEAR(car.transform().position().y, 17.0f, 1e-3f);
  EXPECT_NEAR(car.transform().position().z, 10.0f, 1e-3f);
  EXPECT_NEAR(car.getComponent<Rigidbody>()->velocity().z, 10.0f, 0.1f);

  car.setParent(nullptr, true);
  s.steps(1);
  EXPECT_FALSE(carrier.carries(&car));
  EXPECT_FALSE(car.getComponent<Rigidbody>()->carried());
  s.steps(150);
  EXPECT_GT(car.transform().position().z, 15.0f);  // flew on at the carried speed
  EXPECT_EQ(s.groundedWheels(car), 4);
}

}  // namespace
}  // namespace platform::tests
