// The level controller's activation, revive at a checkpoint, vehicle release and manual reset.
#include "GameManagerScriptFixture.h"

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "platform/vehicles/MotorbikeController.h"

namespace play::tests {
namespace {

using platform::Rigidbody;
using platform::Vec3;

// Checks what the level controller sets up when a level starts, and what its reset, release, bike
// and camera operations do afterwards. Tests fill the statics and edit the scene document before
// calling open, since activation happens while the level opens and later changes would miss it.
// The statics hold the chosen vehicle and the checkpoint record; a set checkpointactive turns the
// start into a revive, which places the vehicle, spends the checkpoint, restores the flips and
// clears the flag. Documents are edited by index: objects[0] is the controller, objects[1] is Car0
// and objects[2] is Car1.
void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct ChoiceCase {
  const char* name;
  int chosen;      // CurrentCar_active
  int driven;      // the vehicle that should be driven
  bool fallsBack;  // a log line says vehicle 0 is used
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ActivationTest : public LevelFixture, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ActivationTest, ActivatesTheChosenVehicleAndPointsTheCamerasAtIt) {
  const ChoiceCase& c = GetParam();
  statics().CurrentCar_active = c.chosen;
  open();

  platform::Object& driven = named(c.driven == 0 ? "Car0" : "Car1");
  platform::Object& other = named(c.driven == 0 ? "Car1" : "Car0");
  EXPECT_EQ(gm().Vehicle.get(), &driven);
  EXPECT_TRUE(driven.activeSelf());
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(gm().cr.get(), driven.getComponent<vehicles::CarRotate>());
  EXPECT_EQ(gm().UIController.get(), engine().findByType<play::UIController>());

  auto* follow = named("FollowCam").getComponent<platform::VirtualCamera>();
  auto* complete = named("CompleteCam").getComponent<platform::VirtualCamera>();
  EXPECT_EQ(follow->LookAt.get(), &driven);
  EXPECT_EQ(follow->Follow.get(), &driven);
  EXPECT_EQ(complete->LookAt.get(), &driven);
  // The completion camera is aimed at the vehicle but given nothing to follow, unlike the follow
  // camera above.
  EXPECT_EQ(complete->Follow.get(), nullptr);

  // The logged helper compares whole lines, so this text must match the controller's message
  // exactly, including the vehicle count of 2.
  const std::string fallback =
      "CurrentCar_active " + std::to_string(c.chosen) + " is not one of the 2 vehicles of this level; using vehicle 0";
  EXPECT_EQ(logged(fallback), c.fallsBack ? 1 : 0);
  // The menu's choice itself is left as it was.
  EXPECT_EQ(statics().CurrentCar_active, c.chosen);
}

// The valid choices are 0 and 1, so 2 is the first index past the end and -1 the first below the
// start. Both must fall back to vehicle 0.
INSTANTIATE_TEST_SUITE_P(Choices, ActivationTest,
                         ::testing::Values(ChoiceCase{"First", 0, 0, false}, ChoiceCase{"Second", 1, 1, false},
                                           ChoiceCase{"PastTheLevelsVehicles", 2, 0, true},
                                           ChoiceCase{"Negative", -1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, ALevelWithoutVehiclesStartsWithNoneDrivenAndSaysSo) {
  Json doc = scene();
  manager(doc)["Vehicles"] = Json::array();
  open(doc);
  EXPECT_EQ(gm().Vehicle.get(), nullptr);
  EXPECT_EQ(gm().cr.get(), nullptr);
  EXPECT_EQ(logged("GameManagerScript: this level has no Vehicles; no vehicle is driven"), 1);
  // Both operations normally act on vehicles; with an empty list and a null Vehicle they must
  // simply do nothing.
  gm().RCar();
  gm().CarParentNull();
  frames(5);
  EXPECT_FALSE(gm().hasEnded());
}

TEST_F(LevelFixture, TheStuntDetectorFollowsTheVehiclePositionButNotItsRotation) {
  Json doc = scene();
  Json detector = object(40, "StuntDetector");
  // A heading of its own, unlike the car's tilt of (30, 0, 0) below, so a copied rotation would
  // show. The position is taken over within a single frame.
  detector["rotation"] = {0, 90, 0};
  doc["objects"].push_back(detector);
  manager(doc)["StuntDetector"] = 40;
  open(doc);

  named("Car0").transform().setPosition(Vec3(0, 3, 55));
  named("Car0").transform().setEulerAngles(Vec3(30, 0, 0));
  frame();
  expectNear(named("StuntDetector").transform().position(), Vec3(0, 3, 55));
  expectNear(named("StuntDetector").transform().eulerAngles(), Vec3(0, 90, 0));
}

TEST_F(LevelFixture, AReviveTakesThePendingCheckpointAndPlacesTheVehicleThere) {
  // Chooses the second vehicle, so the revive cannot pass by acting on vehicle 0 regardless, and
  // Car0 becomes the inactive vehicle whose constraints are checked below.
  statics().CurrentCar_active = 1;
  statics().checkpointactive = true;
  statics().checkpointpostion = Vec3(0, 5, 40);
  statics().checkpointname = "CP2";
  statics().StuntForCheckPoint = 2;

  Json doc = scene();
  Json heli = object(41, "Helicopter");
  heli["position"] = {0, 30, 0};
  heli["rotation"] = {0, 0, 20};
  doc["objects"].push_back(heli);
  doc["objects"].push_back(object(42, "CP2"));
  // The car starts turned and under a tilted, raised parent. It ends at exactly (0, 5, 40) with
  // zero angles only if it is released from the parent and then placed in world space.
  doc["objects"][2]["parent"] = 41;  // Car1 hangs under the helicopter
  doc["objects"][2]["rotation"] = {10, 45, 0};
  manager(doc)["TotalStunt"] = 5;
  open(doc);

  platform::Object& car = named("Car1");
  EXPECT_EQ(car.parent(), nullptr);
  expectNear(car.transform().position(), Vec3(0, 5, 40));
  expectNear(car.transform().eulerAngles(), Vec3(0, 0, 0));
  EXPECT_FALSE(active("CP2"));
  // The flag is used up by the revive, so a later level start is an ordinary one unless it is set
  // again.
  EXPECT_FALSE(statics().checkpointactive);
  EXPECT_EQ(gm().StuntCompleted, 2);
  EXPECT_TRUE(gm().getComponent<platform::Animator>()->isPlaying("stop"));
  // Both vehicles, the inactive one too, are confined to the side-on plane.
  for (const char* name : {"Car0", "Car1"})
    EXPECT_EQ(named(name).getComponent<Rigidbody>()->constraints(), 98) << name;
  // The record stays for later revives.
  EXPECT_EQ(statics().checkpointname, "CP2");
  EXPECT_EQ(named("FlipCounter").getComponent<platform::Text>()->text, "2/5");
}

struct RestoreCase {
  const char* name;
  int recorded;  // StuntForCheckPoint
  int total;     // TotalStunt of the revived level
  int restored;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class ReviveCountTest : public LevelFixture, public ::testing::WithParamInterface<RestoreCase> {};

// The record outlives its level: a count from another level must not make this level's goal
// unreachable (completion needs exactly TotalStunt flips).
TEST_P(ReviveCountTest, TheRestoredFlipCountStaysWithinThisLevelsTotal) {
  const RestoreCase& c = GetParam();
  statics().checkpointactive = true;
  // No object in this scene has that name, so these cases also show that a revive copes with a
  // checkpoint it cannot find.
  statics().checkpointname = "CP1";
  statics().StuntForCheckPoint = c.recorded;
  Json doc = scene();
  manager(doc)["TotalStunt"] = c.total;
  open(doc);
  EXPECT_EQ(gm().StuntCompleted, c.restored);
  // Capping applies to the level's own count and not to the record: with 7 recorded and a total of
  // 3, the level starts at 3 and the record stays 7.
  EXPECT_EQ(statics().StuntForCheckPoint, c.recorded);

  // Makes up just the missing flips: three calls when 2 of 5 were restored, none when the count
  // already equals the total. The goal must then complete after its 2 s wait.
  for (int i = gm().StuntCompleted; i < c.total; ++i) gm().StuntSuccessful();
  gm().startSequence("LevelComplete");
  seconds(2);
  EXPECT_TRUE(active("CompletePanel"));
}

INSTANTIATE_TEST_SUITE_P(Counts, ReviveCountTest,
                         ::testing::Values(RestoreCase{"SameLevel", 2, 5, 2}, RestoreCase{"IntoALevelWithoutStunts", 2, 0, 0},
                                           RestoreCase{"FromALevelWithMoreFlips", 7, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BikeCase {
  const char* name;
  const char* op;
  platform::Arg arg;
};

void PrintTo(const BikeCase& c, std::ostream* os) { *os << c.name; }

class BikeControlTest : public LevelFixture, public ::testing::WithParamInterface<BikeCase> {};

TEST_P(BikeControlTest, OnScreenControlsSetTheBikeInputs) {
  Json doc = scene();
  // One object carries both components, so CurrentBike and cb_bike can both refer to id 60.
  doc["objects"].push_back(object(60, "Bike", {{{"type", "MotorbikeController"}}, {{"type", "BicycleInputHub"}}}));
  manager(doc)["CurrentBike"] = 60;
  manager(doc)["cb_bike"] = 60;
  open(doc);
  // Looks the operation up by name in the type information, so the test covers its registration
  // and argument type as well as its effect.
  const platform::OperationInfo* op = gm().typeInfo()->operation(GetParam().op);
  ASSERT_NE(op, nullptr);
  // Copied because the parameter is const and fitArg adapts the value to the operation's type.
  // BicycleThrottle, for one, passes the integer 1 and is read back as 1.0f.
  platform::Arg arg = GetParam().arg;
  ASSERT_TRUE(platform::fitArg(op->arg, arg));
  op->call(gm(), arg);

  auto* bike = named("Bike").getComponent<platform::MotorbikeController>();
  auto* hub = named("Bike").getComponent<platform::BicycleInputHub>();
  const std::string o = GetParam().op;
  // All six inputs are checked in each case, so an operation that also touched another input would
  // fail. 0.75 and 0.5 are exact in binary, which allows comparing floats for equality.
  EXPECT_EQ(bike->accelForward, o == "bikeaccelForward" ? 0.75f : 0.0f);
  EXPECT_EQ(bike->accelReverse, o == "bikeaccelRewarse" ? 0.75f : 0.0f);
  EXPECT_EQ(bike->steer, o == "BikeSteer" ? -0.5f : 0.0f);
  EXPECT_EQ(bike->brake, o == "BikeHandBrake");
  EXPECT_EQ(bike->shift, o == "BikeShift");
  EXPECT_EQ(hub->forwardInput, o == "SetVerticle_Bike" ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Controls, BikeControlTest,
                         ::testing::Values(BikeCase{"Forward", "bikeaccelForward", 0.75f},
                                           BikeCase{"Reverse", "bikeaccelRewarse", 0.75f},
                                           BikeCase{"Steer", "BikeSteer", -0.5f}, BikeCase{"Brake", "BikeHandBrake", true},
                                           BikeCase{"Shift", "BikeShift", true},
                                           BikeCase{"BicycleThrottle", "SetVerticle_Bike", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, WithoutAPendingReviveTheVehicleStaysWhereTheSceneHasIt) {
  // Fills in the record but leaves checkpointactive unset. The record alone must not move the
  // vehicle, hide CP2, restore flips or constrain the bodies.
  statics().checkpointpostion = Vec3(0, 5, 40);
  statics().checkpointname = "CP2";
  statics().StuntForCheckPoint = 2;
  Json doc = scene();
  doc["objects"].push_back(object(42, "CP2"));
  open(doc);

  expectNear(named("Car0").transform().position(), Vec3(0, 0, 10));
  EXPECT_TRUE(active("CP2"));
  EXPECT_EQ(gm().StuntCompleted, 0);
  EXPECT_EQ(named("Car0").getComponent<Rigidbody>()->constraints(), 0);
}

TEST_F(LevelFixture, CarParentNullKeepsTheWorldPositionOfEveryVehicle) {
  Json doc = scene();
  Json heli = object(41, "Helicopter");
  heli["position"] = {0, 30, 5};
  doc["objects"].push_back(heli);
  doc["objects"][1]["parent"] = 41;
  doc["objects"][2]["parent"] = 41;
  open(doc);
  // Car1 is at (0, 0, 20) under a parent at (0, 30, 5), so this is (0, 30, 25). Detaching must
  // rewrite the local position, or the car would jump to (0, 0, 20).
  const Vec3 before = named("Car1").transform().position();

  gm().CarParentNull();
  for (const char* name : {"Car0", "Car1"}) {
    EXPECT_EQ(named(name).parent(), nullptr) << name;
    EXPECT_EQ(named(name).getComponent<Rigidbody>()->constraints(), 98) << name;
  }
  expectNear(named("Car1").transform().position(), before);
}

TEST_F(LevelFixture, TwoResetPressesWithinTwoSecondsLiftTheVehicleOnce) {
  open();
  platform::Object& car = named("Car0");
  // The reset should keep the heading of 30 and drop the roll of 170, so both are set to tell them
  // apart.
  car.transform().setEulerAngles(Vec3(0, 30, 170));  // on its roof
  auto* body = car.getComponent<Rigidbody>();
  body->setVelocity(Vec3(0, 0, 3));
  body->setAngularVelocity(Vec3(2, 0, 0));
  auto* button = named("ResetButton").getComponent<platform::Button>();

  EXPECT_TRUE(button->click());
  // The lift is one unit, from y 0 to 1. The fixture's vehicles have no gravity, so the height
  // holds until the next accepted press, which takes it to 2.
  expectNear(car.transform().position(), Vec3(0, 1, 10));
  expectNear(car.transform().eulerAngles(), Vec3(0, 30, 0));
  expectNear(body->velocity(), Vec3(0));
  expectNear(body->angularVelocity(), Vec3(0));
  EXPECT_FALSE(button->interactable);

  // At 1.5 s the button is still locked, so the click is refused and the car stays put. A further
  // 0.5 s completes the two seconds and unlocks it.
  seconds(1.5);
  EXPECT_FALSE(button->click());
  expectNear(car.transform().position(), Vec3(0, 1, 10));

  seconds(0.5);
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(button->click());
  expectNear(car.transform().position(), Vec3(0, 2, 10));
}

TEST_F(LevelFixture, TheShowCameraStandsInForFourSecondsAfterOne) {
  open();
  gm().Active2ndcamera();
  // The swap is due on frame 50, so 49 frames still show the driving camera. The way back is due
  // 200 frames after the swap, checked at 199 and 200, and the HUD is hidden in between.
  seconds(0.98);
  EXPECT_TRUE(active("DriveCam"));
  EXPECT_FALSE(active("ShowCamera"));
  seconds(0.02);
  EXPECT_FALSE(active("DriveCam"));
  EXPECT_TRUE(active("ShowCamera"));
  EXPECT_FALSE(active("HUD"));
  seconds(3.98);
  EXPECT_TRUE(active("ShowCamera"));
  seconds(0.02);
  EXPECT_TRUE(active("DriveCam"));
  EXPECT_FALSE(active("ShowCamera"));
  EXPECT_TRUE(active("HUD"));
}

}  // namespace
}  // namespace play::tests
