// The mission rules of transport and parking vehicles: hit points on hard contacts and the wreck,
// people run over, water, the way points and the guide arrow, park-and-hold in target and goal
// zones, and the hand-over between vehicles of every kind with its cameras and controls.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MissionWorld.h"
#include "platform/anim/Animator.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/FollowPose.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/NavAgent.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/vehicles/MotorbikeController.h"
#include "props/LookAt.h"
#include "props/followplane.h"

namespace vehicles::tests {
namespace {

using platform::TriggerPhase;
using Kind = VehicleCollision::VehicleType;

// ---- hit points ----

struct ContactCase {
  const char* name;
  // Speed along +Z going into the contact; damage needs strictly more than 2.
  float speed;
  const char* tag;    // of what the vehicle runs into
  // Copied to the vehicle before the hit; when false, even a hard contact costs nothing.
  bool applydamage;
  int hp;             // after the contact
  const char* text;   // "HP: ..." after it, or "" when nothing was shown
  // Hit points as a share of 200, so 195 gives 195 / 200 = 0.975.
  float bar;
};

// Makes GoogleTest print the case's name in place of the raw bytes of the struct.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class ContactDamageTest : public MissionWorld, public ::testing::WithParamInterface<ContactCase> {};

// The one barrier object stands in for whatever is run into, since its tag is rewritten for each
// case. drive() has to come before hit(), because the damage rule uses the speed the vehicle had
// going into the step.
TEST_P(ContactDamageTest, OnlyAContactAboveTwoUnitsASecondCostsFiveHitPoints) {
  const ContactCase& c = GetParam();
  open();
  named("Barrier").setTag(c.tag);
  mission("BikeA").applydamage = c.applydamage;
  drive("BikeA", c.speed);
  hit("BikeA", "Barrier");
  EXPECT_EQ(mission("BikeA").HP, c.hp);
  // The text is written when damage is taken, so a harmless contact leaves it empty and does not
  // show "HP: 200".
  EXPECT_EQ(hpText(), c.text);
  EXPECT_FLOAT_EQ(bar(), c.bar);
  EXPECT_FALSE(active("Totalled"));
  EXPECT_FALSE(gm().hasEnded());
}

// 2.0 costs nothing and 2.01 costs five points, which fixes the limit as strict. The other two
// cases run at 12, far above it, so the tag or the switch alone must be what spares the vehicle.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ContactDamageTest,
    ::testing::Values(ContactCase{"ExactlyTwo", 2.0f, "Untagged", true, 200, "", 1.0f},
                      ContactCase{"JustAboveTwo", 2.01f, "Untagged", true, 195, "HP: 195", 0.975f},
                      ContactCase{"Trailer", 12.0f, "Trailer", true, 200, "", 1.0f},
                      ContactCase{"DamageOff", 12.0f, "Untagged", false, 200, "", 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionWorld, AHitCountsAtTheSpeedTheVehicleHadGoingIntoTheStepThatStoppedIt) {
  open();
  drive("BikeA", 6.0f);
  // The impact has already brought the bike to rest when the contact is reported.
  named("BikeA").getComponent<platform::Rigidbody>()->setVelocity(platform::Vec3(0));
  // Judged by its present speed of 0 this contact would be free; the five points come from the 6
  // it had before.
  hit("BikeA", "Barrier");
  EXPECT_EQ(mission("BikeA").HP, 195);
}

TEST_F(MissionWorld, FromTwoHundredEachHardContactLowersTheBarByAFortieth) {
  open();
  // One drive serves all four hits, because no step runs between them and the speed going in stays
  // 5.
  drive("BikeA", 5.0f);
  // Each hit takes 5 of 200 points, which is 0.025 of the bar.
  const std::vector<float> bars{0.975f, 0.95f, 0.925f, 0.9f};
  for (float expected : bars) {
    hit("BikeA", "Barrier");
    EXPECT_NEAR(bar(), expected, 1e-6f);
  }
  EXPECT_EQ(hpText(), "HP: 180");
  EXPECT_FALSE(gm().hasEnded());
}

struct WreckCase {
  const char* name;
  // Hit points just before the blow, chosen to land on, below and already at zero.
  int hp;
};

void PrintTo(const WreckCase& c, std::ostream* os) { *os << c.name; }

class WreckTest : public MissionWorld, public ::testing::WithParamInterface<WreckCase> {};

// Five points are lost a hit, so starting from 3 or 0 the plain subtraction would go negative; the
// result has to stop at 0 in the value, the text and the bar alike.
TEST_P(WreckTest, TheHitThatTakesTheLastPointsShowsZeroAndTheWreckAndFailsTheLevel) {
  open();
  mission("BikeA").HP = GetParam().hp;
  // 3 is above the damage limit of 2, so this contact counts.
  drive("BikeA", 3.0f);
  hit("BikeA", "Barrier");
  EXPECT_EQ(mission("BikeA").HP, 0);
  EXPECT_EQ(hpText(), "HP: 0");
  EXPECT_FLOAT_EQ(bar(), 0.0f);
  EXPECT_TRUE(active("Totalled"));
  EXPECT_TRUE(gm().hasEnded());
  // The level has already ended at this point; the wait is for its failed panel to come up.
  seconds(2);
  EXPECT_TRUE(active("FailedPanel"));
  // A wreck hit again stays at 0, and the level's one end is already under way.
  hit("BikeA", "Barrier");
  EXPECT_EQ(mission("BikeA").HP, 0);
  EXPECT_FALSE(active("CompletePanel"));
}

INSTANTIATE_TEST_SUITE_P(Wrecks, WreckTest,
                         ::testing::Values(WreckCase{"FivePointsLeft", 5}, WreckCase{"ThreePointsLeft", 3},
                                           WreckCase{"NoneLeft", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- people ----

struct PersonCase {
  const char* name;
  const char* person;
  float speed;
  // Knocked down means three things together: the capsule is off, the animator's "Dead" is set and
  // the agent's speed is 0.
  bool knockedDown;
  // Whether the level ends with the killed panel, which happens for a customer but not for a
  // soldier.
  bool fails;
};

void PrintTo(const PersonCase& c, std::ostream* os) { *os << c.name; }

class RunOverTest : public MissionWorld, public ::testing::WithParamInterface<PersonCase> {};

// The person's parts are checked one by one, since a knock-down has to work on someone who lacks
// some of them.
TEST_P(RunOverTest, ASoldierIsKnockedDownAndACustomerRunOverFailsTheLevel) {
  const PersonCase& c = GetParam();
  open();
  drive("BikeA", c.speed);
  hit("BikeA", c.person);
  platform::Object& p = named(c.person);
  EXPECT_EQ(!p.getComponent<platform::CapsuleCollider>()->enabled(), c.knockedDown);
  // The bystander has neither animator nor agent, so these two checks are skipped for it and the
  // capsule decides.
  if (auto* animator = p.getComponent<platform::Animator>()) {
    EXPECT_EQ(animator->GetBool("Dead"), c.knockedDown);
  }
  if (auto* agent = p.getComponent<platform::NavAgent>()) {
    // The agent starts at 1.2, so a speed of 0 can be told apart from one that was left alone.
    EXPECT_EQ(agent->speed == 0.0f, c.knockedDown);
  }
  EXPECT_EQ(active("Killed"), c.fails);
  EXPECT_EQ(gm().hasEnded(), c.fails);
  // Knocking someone down at under two units a second costs no hit points.
  EXPECT_EQ(mission("BikeA").HP, 200);
}

// The limit for people is strictly above 0.5, well below the 2 that costs hit points. "Bystander"
// carries the customer tag with nothing but a capsule, and must still fail the level.
INSTANTIATE_TEST_SUITE_P(People, RunOverTest,
                         ::testing::Values(PersonCase{"SoldierAtPointSix", "Soldier", 0.6f, true, false},
                                           PersonCase{"CustomerAtPointSix", "Customer", 0.6f, true, true},
                                           PersonCase{"CustomerAtHalf", "Customer", 0.5f, false, false},
                                           PersonCase{"CustomerWithOnlyACapsule", "Bystander", 0.6f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionWorld, AKnockedDownWalkerStopsWhereItIs) {
  open();
  auto* agent = named("Soldier").getComponent<platform::NavAgent>();
  // The path is 20 units long, so the walker is still far from its end when it is hit and could
  // not have stopped by arriving.
  agent->path = {platform::Vec3(30, 0, 0), platform::Vec3(30, 0, 20)};
  agent->speed = 1.5f;
  frames(50);
  const float walked = named("Soldier").transform().position().z;
  // 50 frames are one second, so a speed of 1.5 gives 1.5 units.
  EXPECT_NEAR(walked, 1.5f, 0.05f);
  // At 4 the contact passes both limits, so it knocks the soldier down and also costs the bike
  // five points.
  drive("BikeA", 4.0f);
  hit("BikeA", "Soldier");
  frames(50);
  // The frame inside drive() still lets the soldier walk 1.5 / 50 = 0.03 units, which the
  // tolerance of 0.05 covers.
  EXPECT_NEAR(named("Soldier").transform().position().z, walked, 0.05f);
  EXPECT_FALSE(gm().hasEnded());
  EXPECT_EQ(mission("BikeA").HP, 195);
}

// ---- zones on the way ----

TEST_F(MissionWorld, WaterFailsTheLevelAndTargetAndGoalZonesStopTheClock) {
  // The scene starts with the clock running, so each false below is caused by an Enter and each
  // true by the Exit after it.
  open();
  trigger(TriggerPhase::Enter, "BikeA", "TargetZone");
  EXPECT_FALSE(gm().allowTimer);
  trigger(TriggerPhase::Exit, "BikeA", "TargetZone");
  EXPECT_TRUE(gm().allowTimer);
  trigger(TriggerPhase::Enter, "BikeA", "GoalZone");
  EXPECT_FALSE(gm().allowTimer);
  trigger(TriggerPhase::Exit, "BikeA", "GoalZone");
  EXPECT_TRUE(gm().allowTimer);
  EXPECT_FALSE(gm().hasEnded());
  trigger(TriggerPhase::Enter, "BikeA", "Water");
  // Entering the water is enough; no stay event or holding time is needed.
  EXPECT_TRUE(gm().hasEnded());
  seconds(2);
  EXPECT_TRUE(active("FailedPanel"));
}

// The events are delivered by hand, so the vehicle never has to drive to the zones.
TEST_F(MissionWorld, TheWayPointsMoveTheArrowOnAndShowTheNextMarkerAndTheEndTriggerLiftsTheBarrier) {
  open();
  auto* arrow = named("Arrow").getComponent<props::LookAt>();
  struct Step {
    const char* zone;
    const char* hidden;
    const char* shown;
    // Position in the arrow's target list, which the scene fills with Point1, Point2, Point3 and
    // TargetMarker; it should move on by one at each point.
    int index;
  };
  // The order matters, because each point is switched on by the one before it.
  for (const Step& s : {Step{"Point1", "Point1", "Point2", 1}, Step{"Point2", "Point2", "Point3", 2},
                        Step{"Point3", "Point3", "TargetMarker", 3}}) {
    trigger(TriggerPhase::Enter, "BikeA", s.zone);
    EXPECT_FALSE(active(s.hidden)) << s.zone;
    EXPECT_TRUE(active(s.shown)) << s.zone;
    EXPECT_EQ(arrow->i, s.index) << s.zone;
  }
  // Checked first, so that its disappearance can be put down to the end trigger and not to a way
  // point.
  EXPECT_TRUE(active("Barrier"));
  trigger(TriggerPhase::Enter, "BikeA", "EndZone");
  EXPECT_FALSE(active("Barrier"));
}

TEST_F(MissionWorld, LeavingAnyZoneEmptiesTheProgress) {
  open();
  // 60 steps of 1/50 s are 1.2 of the 4 seconds needed, so the bar stands at 0.3.
  hold("BikeA", "TargetZone", 60);
  EXPECT_GT(progress(), 0.2f);
  // The bike was held in the target zone, not in Point1; the exit of an unrelated zone empties the
  // bar just the same.
  trigger(TriggerPhase::Exit, "BikeA", "Point1");
  EXPECT_FLOAT_EQ(progress(), 0.0f);
}

// ---- park and hold ----

TEST_F(MissionWorld, HoldingStillInATargetForFourSecondsCompletesItSpeedingUpPausesAndLeavingEmptiesIt) {
  // With a single vehicle and a last index of 0, completing the target leads to no hand-over that
  // would disturb the readings.
  open({"BikeA"}, 0);
  drive("BikeA", 1.9f);
  trigger(TriggerPhase::Enter, "BikeA", "TargetZone");
  // Each stay step adds 0.02 / 4 = 0.005, so 100 steps make 0.5.
  hold("BikeA", "TargetZone", 100);
  EXPECT_NEAR(progress(), 0.5f, 1e-4f);
  // At 2 the progress stands where it is.
  drive("BikeA", 2.0f);
  // Half a second more would add 0.125 if a speed of exactly 2 still counted.
  hold("BikeA", "TargetZone", 25);
  EXPECT_NEAR(progress(), 0.5f, 1e-4f);
  // Leaving empties it and the clock runs again; coming back starts from nothing.
  trigger(TriggerPhase::Exit, "BikeA", "TargetZone");
  EXPECT_FLOAT_EQ(progress(), 0.0f);
  EXPECT_TRUE(gm().allowTimer);
  drive("BikeA", 1.9f);
  trigger(TriggerPhase::Enter, "BikeA", "TargetZone");
  EXPECT_FALSE(gm().allowTimer);
  // One step short of the 200 that fill the bar, which pins the completion to the next step.
  hold("BikeA", "TargetZone", 199);
  EXPECT_FALSE(mission("BikeA").trigcompleted);
  EXPECT_FALSE(active("TargetDone"));
  hold("BikeA", "TargetZone", 1);  // four seconds of steps
  EXPECT_FLOAT_EQ(progress(), 1.0f);
  EXPECT_TRUE(mission("BikeA").trigcompleted);
  EXPECT_TRUE(active("TargetDone")) << "OnTrg fired";
  EXPECT_TRUE(gm().allowTimer);
}

TEST_F(MissionWorld, TheLastVehiclesTargetFiresItsEventAndRestartsTheClockButHandsNothingOver) {
  // The truck is in the level, but the last index is 0, so the bike counts as the final vehicle
  // and the truck must stay put away.
  open({"BikeA", "Truck"}, 0);
  trigger(TriggerPhase::Enter, "BikeA", "TargetZone");
  // 200 steps are the full four seconds; the bike has no speed set and so stands still.
  hold("BikeA", "TargetZone", 200);
  EXPECT_TRUE(active("TargetDone"));
  EXPECT_TRUE(gm().allowTimer);
  EXPECT_EQ(gm().currentPickup, 0);
  EXPECT_EQ(gm().Vehicle.get(), &named("BikeA"));
  EXPECT_FALSE(active("Truck"));
  EXPECT_TRUE(active("TargetZone"));
  EXPECT_FALSE(active("GoalMarker"));
  EXPECT_TRUE(mission("BikeA").enabled());
  // In a hand-over the bar is emptied, but here none takes place.
  EXPECT_FLOAT_EQ(progress(), 1.0f) << "the progress stays full";
  // Visited again, a completed target never fills: leaving empties it and holding keeps it empty.
  trigger(TriggerPhase::Exit, "BikeA", "TargetZone");
  trigger(TriggerPhase::Enter, "BikeA", "TargetZone");
  // More than the 200 steps that would fill it, so an empty bar shows that the completed target is
  // ignored.
  hold("BikeA", "TargetZone", 250);
  EXPECT_FLOAT_EQ(progress(), 0.0f);
}

TEST_F(MissionWorld, HoldingInTheGoalForFourSecondsHidesTheMarkerAndCompletesTheLevel) {
  open();
  // The scene starts with this marker hidden and the hand-over normally shows it. It is switched
  // on by hand so that its hiding can be seen.
  named("GoalMarker").setActive(true);
  trigger(TriggerPhase::Enter, "BikeA", "GoalZone");
  // The goal takes the same 200 steps as a target; after 199 the level must still be running.
  hold("BikeA", "GoalZone", 199);
  EXPECT_FALSE(gm().hasEnded());
  hold("BikeA", "GoalZone", 1);
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_FALSE(active("GoalMarker"));
  // Unlike the last vehicle's target, completing the goal empties the bar.
  EXPECT_FLOAT_EQ(progress(), 0.0f);
  seconds(2);
  EXPECT_TRUE(active("CompletePanel"));
  EXPECT_FALSE(active("FailedPanel"));
}

// ---- the hand-over ----

struct HandOverCase {
  const char* name;
  const char* from;
  const char* to;
  // The cameras and control panels shown after the hand-over.
  bool moto, car, truck, bikeControls, carControls;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOverTest : public MissionWorld, public ::testing::WithParamInterface<HandOverCase> {};

// Runs one full hand-over and then checks everything it touches: the two bodies, the zones, the
// radar followers, the arrow, the cameras, the controls and both mission scripts. The expectations
// that depend on the kinds of vehicle come from the case or from which of the two carries a
// motorbike controller.
TEST_P(HandOverTest, CompletingTheTargetParksThisVehicleAndGivesControlToTheNext) {
  const HandOverCase& c = GetParam();
  // A last index of 1 leaves one vehicle after the current index 0, so the target leads to a
  // hand-over.
  open({c.from, c.to}, 1);
  EXPECT_EQ(gm().Vehicle.get(), &named(c.from));
  EXPECT_FALSE(active(c.to));
  // Gives the followers time to take up the first vehicle, so that the later change to the next
  // one means something.
  frames(2);
  auto* hudRadar = named("HudRadar").getComponent<platform::FollowPose>();
  ASSERT_EQ(hudRadar->following(), &named(c.from));
  // Drag and gravity are set to the opposite of what the hand-over leaves behind; without this,
  // drag 0 and gravity on could simply be the starting values.
  named(c.to).getComponent<platform::Rigidbody>()->drag = 7;
  named(c.to).getComponent<platform::Rigidbody>()->useGravity = false;

  trigger(TriggerPhase::Enter, c.from, "TargetZone");
  hold(c.from, "TargetZone", 200);

  EXPECT_TRUE(active("TargetDone"));
  EXPECT_EQ(gm().currentPickup, 1);
  EXPECT_EQ(gm().Vehicle.get(), &named(c.to));
  // The parked vehicle is held by very high drag and stays in the scene as an ordinary active
  // object.
  EXPECT_FLOAT_EQ(named(c.from).getComponent<platform::Rigidbody>()->drag, 1000.0f);
  EXPECT_TRUE(active(c.to));
  EXPECT_FLOAT_EQ(named(c.to).getComponent<platform::Rigidbody>()->drag, 0.0f);
  EXPECT_TRUE(named(c.to).getComponent<platform::Rigidbody>()->useGravity);
  EXPECT_TRUE(active(c.from)) << "the parked vehicle stays";
  EXPECT_FALSE(active("TargetZone"));
  EXPECT_TRUE(active("GoalMarker"));
  EXPECT_EQ(named("RadarCam").getComponent<props::followplane>()->planeTarget.get(), &named(c.to));
  EXPECT_EQ(hudRadar->following(), &named(c.to));
  EXPECT_EQ(named("Arrow").getComponent<platform::FollowPose>()->following(), &named(c.to));
  // The arrow's first target was Point1 and is replaced by the goal marker, the next place to go.
  EXPECT_EQ(named("Arrow").getComponent<props::LookAt>()->target[0].get(), &named("GoalMarker"));

  EXPECT_EQ(active("MotoCam"), c.moto);
  EXPECT_EQ(active("CarCam"), c.car);
  EXPECT_EQ(active("TruckCam"), c.truck);
  EXPECT_EQ(active("BikeControls"), c.bikeControls);
  EXPECT_EQ(active("CarControls"), c.carControls);

  // Null for a truck or a car, which is what picks the branch below.
  auto* toBike = named(c.to).getComponent<platform::MotorbikeController>();
  auto* fromBike = named(c.from).getComponent<platform::MotorbikeController>();
  auto* moto = named("MotoCam").getComponent<platform::MotorbikeCamera>();
  if (toBike) {
    EXPECT_EQ(moto->target.get(), &named(c.to));
    EXPECT_EQ(moto->controller.get(), toBike);
    EXPECT_TRUE(toBike->enabled());
    EXPECT_EQ(gm().CurrentBike.get(), toBike);
    EXPECT_TRUE(active(std::string(c.to) + "Rider"));
    // Off one bike onto the next, the rider leaves the parked one.
    if (fromBike) {
      EXPECT_FALSE(active(std::string(c.from) + "Rider"));
    }
  } else {
    EXPECT_EQ(moto->target.get(), nullptr);
    // Going from a bike to a truck or car, the rider stays on the parked bike; from bike to bike
    // it is hidden there.
    if (fromBike) {
      EXPECT_TRUE(active(std::string(c.from) + "Rider"));
    }
  }
  auto* carCam = named("CarCam").getComponent<platform::FollowCamera>();
  // A truck has its own camera object, so the car camera must end up without a target for it, even
  // when the vehicle before was a car.
  EXPECT_EQ(carCam->target.get(), c.car ? &named(c.to) : nullptr);

  EXPECT_FLOAT_EQ(progress(), 0.0f);
  // The parked vehicle's script is switched off, so it no longer acts as the driven one, while the
  // next one's is on.
  EXPECT_FALSE(mission(c.from).enabled());
  EXPECT_TRUE(mission(c.from).trigcompleted);
  EXPECT_TRUE(mission(c.to).enabled());
  EXPECT_TRUE(gm().allowTimer);
  EXPECT_FALSE(gm().hasEnded());
}

// The pairs cover bike to each kind, plus car to truck and truck to bike. A truck and a car share
// the car controls but use different cameras.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandOverTest,
    ::testing::Values(HandOverCase{"BikeToBike", "BikeA", "BikeB", true, false, false, true, false},
                      HandOverCase{"BikeToTruck", "BikeA", "Truck", false, false, true, false, true},
                      HandOverCase{"BikeToCar", "BikeA", "Car", false, true, false, false, true},
                      HandOverCase{"CarToTruck", "Car", "Truck", false, false, true, false, true},
                      HandOverCase{"TruckToBike", "Truck", "BikeB", true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionWorld, AfterTheHandOverTheHudShowsTheNextVehiclesHitPoints) {
  open({"BikeA", "Truck"}, 1);
  drive("BikeA", 5.0f);
  hit("BikeA", "Barrier");
  ASSERT_EQ(hpText(), "HP: 195");
  // Differs from both the full 200 and the bike's 195, so the text cannot be right by accident.
  mission("Truck").HP = 150;
  // At 5 the bike would be too fast for the hold to fill, so it is stopped first.
  named("BikeA").getComponent<platform::Rigidbody>()->setVelocity(platform::Vec3(0));
  hold("BikeA", "TargetZone", 200);
  ASSERT_EQ(gm().Vehicle.get(), &named("Truck"));
  EXPECT_EQ(hpText(), "HP: 150");
  // 150 / 200 = 0.75; the hand-over itself refreshes the HUD without waiting for a hit.
  EXPECT_FLOAT_EQ(bar(), 0.75f);
}

// Disabling the script ends its own steps but not the delivery of contact and trigger events, so a
// parked vehicle can still lose points or fail the level.
TEST_F(MissionWorld, AParkedVehicleStillHearsContactsAndZones) {
  open({"BikeA", "Truck"}, 1);
  hold("BikeA", "TargetZone", 200);
  ASSERT_FALSE(mission("BikeA").enabled());
  // Pushed along at 5 (a parked vehicle runs no steps of its own, so only its speed now counts).
  named("BikeA").getComponent<platform::Rigidbody>()->setVelocity(platform::Vec3(0, 0, 5));
  hit("BikeA", "Barrier");
  EXPECT_EQ(mission("BikeA").HP, 195);
  trigger(TriggerPhase::Enter, "BikeA", "Water");
  EXPECT_TRUE(gm().hasEnded());
}

TEST_F(MissionWorld, MorePickupsThanVehiclesLeaveTheLastOneDrivenAndSaySo) {
  // The vehicles have indices 0 and 1 while the last index is given as 2, so the truck is asked to
  // hand over to a vehicle that does not exist.
  open({"BikeA", "Truck"}, 2);
  hold("BikeA", "TargetZone", 200);
  ASSERT_EQ(gm().Vehicle.get(), &named("Truck"));
  named("Truck").getComponent<platform::Rigidbody>()->useGravity = false;  // no ground to stand on here
  named("Truck").getComponent<platform::Rigidbody>()->setVelocity(platform::Vec3(0));
  // The first hand-over put the target zone away, so it is switched on again for the truck's turn.
  named("TargetZone").setActive(true);
  hold("Truck", "TargetZone", 200);
  EXPECT_TRUE(logged("VehicleCollision: Pickups is 2 but the level has no vehicle 2 to hand over to"));
  // The index must not move past the last real vehicle, and the truck keeps its enabled script
  // even though its target is done.
  EXPECT_EQ(gm().currentPickup, 1);
  EXPECT_EQ(gm().Vehicle.get(), &named("Truck"));
  EXPECT_TRUE(mission("Truck").enabled());
  EXPECT_TRUE(mission("Truck").trigcompleted);
}

TEST_F(MissionWorld, AMissionLevelStartsWithItsFirstVehicleWhateverTheMenuChose) {
  // Set before the level loads. Index 1 would be the truck, so starting on the bike shows that a
  // mission level ignores the choice.
  play::GameManagerScript::statics(engine()).CurrentCar_active = 1;
  open({"BikeA", "Truck"}, 1);
  EXPECT_EQ(gm().Vehicle.get(), &named("BikeA"));
  EXPECT_FALSE(active("Truck"));
}

}  // namespace
}  // namespace vehicles::tests
