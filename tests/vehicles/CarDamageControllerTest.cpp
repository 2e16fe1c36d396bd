// The game's car controller: the player's hard contacts hurt the enemies they hit, and an
// overturned player's car is destroyed by its next contact; with delivered contacts and with real
// bodies driving into each other.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "HealthWorld.h"

namespace vehicles::tests {
namespace {

using platform::Object;
using platform::Vec3;
using EnemyAi = HealthScript::EnemyAi;

// The car must carry the component, since the result is dereferenced without a check; a player
// built with false as its second argument does not qualify.
CarDamageController& controllerOf(const Car& c) { return *c.object->getComponent<CarDamageController>(); }

// ---- contact handling ----

struct RamCase {
  const char* name;
  const char* selfTag;
  const char* otherTag;
  Vec3 playerVelocity;
  Vec3 enemyVelocity;
  // Handed to the contact as it stands; it need not equal the difference of the two velocities, so
  // the strength of the hit and the speeds can be varied apart from each other.
  Vec3 relative;
  bool withPoint;
  float enemyLoss;
  bool sound;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in
// failures, where it would otherwise dump the bytes of the struct.
void PrintTo(const RamCase& c, std::ostream* os) { *os << c.name; }

class ControllerRamTest : public HealthWorld, public ::testing::WithParamInterface<RamCase> {};

TEST_P(ControllerRamTest, AHardContactOfThePlayersCarHurtsTheEnemyAndPlaysTheCrashSound) {
  const RamCase& c = GetParam();
  level(5);
  Car self = vehicle(c.selfTag);
  auto& sound = silentSound(*self.object);
  // The controller only points at the sound, so the test can ask the same source afterwards
  // whether it was started.
  controllerOf(self).crashSound = &sound;
  Car other = vehicle(c.otherTag);
  other.health->ActionAfterHit = EnemyAi::Run;  // the self side takes no ramming damage
  self.body->setVelocity(c.playerVelocity);
  other.body->setVelocity(c.enemyVelocity);
  frames();  // the speed value is taken in the physics step
  // The step that took the speed value may also have altered the bodies' velocities, so both are
  // set again and the contact meets exactly the figures from the table.
  self.body->setVelocity(c.playerVelocity);
  other.body->setVelocity(c.enemyVelocity);
  platform::Collision hit;
  hit.other = other.object;
  hit.otherBody = other.object;
  // Without this the list of contact points stays empty, and such a hit must neither hurt nor make
  // a sound, however hard it is.
  if (c.withPoint) hit.contacts.push_back(platform::ContactPoint{});
  hit.relativeVelocity = c.relative;
  // The contact is handed in directly, so exactly one arrives and the loss can be checked against
  // a single hit.
  engine().deliverContact(*self.object, hit);
  EXPECT_NEAR(other.health->currentHealth, 100.0f - c.enemyLoss, 1e-4f);
  EXPECT_EQ(sound.isPlaying(), c.sound);
  EXPECT_FLOAT_EQ(self.health->currentHealth, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ControllerRamTest,
    ::testing::Values(
        // 1 unit/s is 3.6 on the speed value: at least 2, so the player's own speed counts.
        RamCase{"FastPlayer", "Player", "Enemy", Vec3(0, 0, 10), Vec3(0, 0, 4), Vec3(0, 0, -6), true, 20, true},
        RamCase{"PlayerAtOneUnit", "Player", "Enemy", Vec3(0, 0, 1), Vec3(3, 0, 4), Vec3(0, 0, 6), true, 2, true},
        // 0.5 unit/s is 1.8 on the speed value: the enemy's speed counts, 2.5 times.
        RamCase{"SlowPlayer", "Player", "Enemy", Vec3(0, 0, 0.5f), Vec3(0, 0, 8), Vec3(0, 0, 7.5f), true, 20, true},
        RamCase{"StillPlayer", "Player", "Enemy", Vec3(0), Vec3(0, 6, 8), Vec3(0, 0, 10), true, 25, true},
        RamCase{"NotAnEnemy", "Player", "Truck", Vec3(0, 0, 10), Vec3(0), Vec3(0, 0, 10), true, 0, true},
        RamCase{"EnemyCarHitsPlayer", "Enemy", "Player", Vec3(0, 0, 10), Vec3(0), Vec3(0, 0, 10), true, 0, false},
        RamCase{"EnemyHitsEnemy", "Enemy", "Enemy", Vec3(0, 0, 10), Vec3(0), Vec3(0, 0, 10), true, 0, false},
        RamCase{"SoftContact", "Player", "Enemy", Vec3(0, 0, 10), Vec3(0), Vec3(0, 0, 4.9f), true, 0, false},
        RamCase{"AtTheMinimum", "Player", "Enemy", Vec3(0, 0, 10), Vec3(0), Vec3(0, 3, 4), true, 20, true},
        RamCase{"NoContactPoint", "Player", "Enemy", Vec3(0, 0, 10), Vec3(0), Vec3(0, 0, 10), false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthWorld, AHardContactWithAnEnemyWithoutHealthStillPlaysTheCrashSound) {
  level();
  Car p = player();
  auto& sound = silentSound(*p.object);
  controllerOf(p).crashSound = &sound;
  // The object has the enemy's tag but no health component, so the controller must look for one
  // before it takes health away and must still reach the sound.
  Object& dummy = engine().createObject("Dummy");
  dummy.setTag("Enemy");
  frames();
  contact(*p.object, dummy);
  EXPECT_TRUE(sound.isPlaying());
}

// ---- overturn check ----

TEST_F(HealthWorld, AnOverturnedPlayersCarIsDestroyedByItsFirstContactAndOnlyOnce) {
  // One contact at 50 frames a second adds 0.02 to the reset timer, which is already enough to
  // destroy the car. The timer then goes back to 0 and resetDone blocks the next run.
  play::GameManagerScript& gm = level();
  Car p = player();
  Object& rock = engine().createObject("Rock");
  frames();
  p.object->transform().setEulerAngles(Vec3(0, 0, 180));
  contact(*p.object, rock, Vec3(0, 0, 1));
  EXPECT_TRUE(logged("Phatjashoru0.02"));
  EXPECT_TRUE(logged("Phatja"));
  EXPECT_TRUE(logged("DamageDonePlayer300"));
  EXPECT_FALSE(p.health->enabled());
  EXPECT_TRUE(gm.hasEnded());
  EXPECT_TRUE(controllerOf(p).resetDone);
  EXPECT_FLOAT_EQ(controllerOf(p).resetTimer, 0.0f);
  // Upright or not, the car is not set back on its wheels.
  EXPECT_NEAR(p.object->transform().eulerAngles().z, 180.0f, 1e-3f);
  // With the log emptied, even the timer line would show, so an empty log after 300 frames and
  // another contact proves that the check stopped before counting.
  log().clear();
  frames(300);
  contact(*p.object, rock, Vec3(0, 0, 1));
  EXPECT_TRUE(log().empty());
}

// One setting of roll and the two flags, with acts telling whether a single check under that
// setting destroys the car.
struct OverturnCase {
  const char* name;
  float roll;
  bool automaticReset;
  bool resetDone;
  bool acts;
};

void PrintTo(const OverturnCase& c, std::ostream* os) { *os << c.name; }

class OverturnTest : public HealthWorld, public ::testing::WithParamInterface<OverturnCase> {};

TEST_P(OverturnTest, TheCheckActsOnlyStrictlyInsideTheRollWindowWithTheSettingOnAndNotYetDone) {
  const OverturnCase& c = GetParam();
  level();
  Car p = player();
  frames();
  CarDamageController& car = controllerOf(p);
  car.automaticReset = c.automaticReset;
  // Set by hand to stand for a check that has already acted, without needing a first contact.
  car.resetDone = c.resetDone;
  log().clear();
  p.object->transform().setEulerAngles(Vec3(0, 0, c.roll));
  // Called directly instead of through a contact, so nothing but the check itself can write to the
  // log or take health.
  car.ResetCar();
  EXPECT_EQ(logged("Phatja"), c.acts);
  // When the check does not act it writes nothing at all, not even the line with the timer value.
  EXPECT_EQ(!log().empty(), c.acts);
  EXPECT_FLOAT_EQ(p.health->currentHealth, c.acts ? 0.0f : 100.0f);  // a wreck reads 0
}

// The window is open at both ends: rolls of 60 and 300 do nothing, 61 and 299 act. The last two
// rows keep the roof position and switch off one condition each, so the flag alone decides.
INSTANTIATE_TEST_SUITE_P(Rolls, OverturnTest,
                         ::testing::Values(OverturnCase{"Upright", 0, true, false, false},
                                           OverturnCase{"AtSixty", 60, true, false, false},
                                           OverturnCase{"JustPastSixty", 61, true, false, true},
                                           OverturnCase{"OnItsSide", 90, true, false, true},
                                           OverturnCase{"OnItsRoof", 180, true, false, true},
                                           OverturnCase{"JustShortOfThreeHundred", 299, true, false, true},
                                           OverturnCase{"AtThreeHundred", 300, true, false, false},
                                           OverturnCase{"SettingOff", 180, false, false, false},
                                           OverturnCase{"AlreadyDone", 180, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthWorld, WithShortFramesTheTimerGrowsOverSeveralContactsBeforeTheCarIsDestroyed) {
  level();
  Car p = player();
  Object& rock = engine().createObject("Rock");
  // At 250 frames a second a frame is 0.004 s, and each contact adds one frame time to the timer:
  // 0.004, then 0.008, still too little.
  run_.setFps(250);
  frames();
  p.object->transform().setEulerAngles(Vec3(0, 0, 90));
  contact(*p.object, rock, Vec3(0, 0, 1));
  contact(*p.object, rock, Vec3(0, 0, 1));
  EXPECT_TRUE(logged("Phatjashoru0.004"));
  EXPECT_TRUE(logged("Phatjashoru0.008"));
  EXPECT_FALSE(logged("Phatja"));
  EXPECT_TRUE(p.health->enabled());
  // The third contact brings the timer to 0.012, past the limit, and the car is destroyed.
  contact(*p.object, rock, Vec3(0, 0, 1));
  EXPECT_TRUE(logged("Phatja"));
  EXPECT_FALSE(p.health->enabled());
}

TEST_F(HealthWorld, OnlyThePlayersContactsRunTheCheckAndACarWithoutHealthOnlyLogs) {
  level();
  Car e = enemy();
  Object& rock = engine().createObject("Rock");
  frames();
  log().clear();
  // The enemy has a controller too and lies on its roof, so only its tag keeps the check from
  // running.
  e.object->transform().setEulerAngles(Vec3(0, 0, 180));
  contact(*e.object, rock, Vec3(0, 0, 1));
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(controllerOf(e).resetDone);

  // This object has a controller but no health component; ResetCar must cope with that and still
  // mark itself done, or it would act again on later calls.
  Object& bare = engine().createObject("BareCar");
  auto& car = bare.addComponent<CarDamageController>();
  frames();
  bare.transform().setEulerAngles(Vec3(0, 0, 180));
  car.ResetCar();
  EXPECT_TRUE(logged("Phatja"));
  EXPECT_TRUE(car.resetDone);
}

TEST_F(HealthWorld, APlayerWithoutACarControllerSkipsTheCheckButIsStillRammed) {
  level();
  // The false leaves out the controller, so the player's contact must not assume there is one. Its
  // health still falls by 10, which is the enemy's ramming and comes by another path.
  Car p = player(100, false);
  Car e = enemy(EnemyAi::Attack);
  frames();
  p.object->transform().setEulerAngles(Vec3(0, 0, 180));
  contact(*p.object, *e.object, Vec3(0, 0, 1));
  EXPECT_FALSE(logged("Phatja"));
  EXPECT_FLOAT_EQ(p.health->currentHealth, 90.0f);
}

TEST_F(HealthWorld, TheControllerIsRegisteredWithThePackagesSettings) {
  // Fields are looked up by their registered names, so renaming one in the registration fails
  // here. The list is a required subset; additional fields do not fail the test.
  const platform::TypeInfo* type = healthTypes().find("CarDamageController");
  ASSERT_NE(type, nullptr);
  for (const char* field : {"automaticReset", "resetTimer", "resetDone", "minimumCollisionForce", "crashSound",
                            "maxMotorTorque", "useHeldControls"}) {
    bool found = false;
    for (const auto& f : type->fields) found = found || f.name == field;
    EXPECT_TRUE(found) << field;
  }
}

// ---- real bodies ----

TEST_F(HealthWorld, ThePlayersCarDrivingIntoAnAttackingEnemyHurtsBothOnTheFirstContact) {
  level();
  Car p = player();
  Car e = enemy(EnemyAi::Attack);
  e.body->mass = 10000;  // heavy enough to stay slow when hit, so the player is rammed at full cost
  // The dents go into the scale of DamageModel, so the intact model is set here to have something
  // to measure at the end.
  e.object->getComponent<EnemyDamage>()->DamageModel = e.intact;
  for (Car* c : {&p, &e}) {
    auto& box = c->object->addComponent<platform::BoxCollider>();
    box.size = Vec3(2, 1, 4);
  }
  p.object->transform().setPosition(Vec3(0, 1, 0));
  // The boxes are 4 long and 8 apart at their centres, which leaves a gap of 4 units, covered in
  // about 0.4 s at 10 units a second.
  e.object->transform().setPosition(Vec3(0, 1, 8));
  frames();
  p.body->setVelocity(Vec3(0, 0, 10));
  float enemyBefore = e.health->currentHealth;
  // The loop ends at the first loss of health, so damage from later contacts cannot blur the
  // figures below; the limit of 60 ends the test when the two never meet.
  for (int i = 0; i < 60 && e.health->currentHealth == enemyBefore; ++i) frames();
  ASSERT_LT(e.health->currentHealth, enemyBefore);
  // Twice the player's speed at the contact: the body had 10 units/s and no more.
  EXPECT_GT(e.health->currentHealth, 100.0f - 20.0f - 1e-3f);
  EXPECT_FLOAT_EQ(p.health->currentHealth, 90.0f);  // rammed once outside the grace: 5 twice
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.9f);
  // The enemy's dents come from the same contact, on its front.
  EXPECT_LT(e.intact->transform().localScale().z, 1.0f);
  EXPECT_FLOAT_EQ(e.intact->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace vehicles::tests
