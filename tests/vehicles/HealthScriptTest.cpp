// The vehicles' health: damage to enemies and the player, destruction and the wreck, kill reports
// and events, the grace period, pickups, explosives, props, the goal, the rear view, respawn and
// the health top-up.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HealthWorld.h"
#include "combat/RadarSystem.h"

namespace vehicles::tests {
namespace {

using platform::Object;
using platform::Ref;
using platform::Vec3;
using EnemyAi = HealthScript::EnemyAi;

// ---- start ----

TEST_F(HealthWorld, StartFillsTheHealthAndEnablingFindsTheControllerAndTheCar) {
  play::GameManagerScript& gm = level();
  Car car = player(80);
  Car bike = player(60, false);
  EXPECT_EQ(car.health->levelController(), &gm);
  EXPECT_EQ(car.health->carController(), car.object->getComponent<CarDamageController>());
  EXPECT_EQ(bike.health->carController(), nullptr);
  // Both controllers are found as soon as the component is enabled, but the health is filled by
  // the start step, which runs in the first frame. Until frames() has run, it is still 0 whatever
  // startingHealth says.
  EXPECT_FLOAT_EQ(car.health->currentHealth, 0.0f);
  frames();
  EXPECT_FLOAT_EQ(car.health->currentHealth, 80.0f);
  EXPECT_FLOAT_EQ(bike.health->currentHealth, 60.0f);
}

// No level() call here, so there is no kill count to compare with. AllKilled and NoOfKilled depend
// on that count, while ThisKilled fires from the destruction itself.
TEST_F(HealthWorld, WithoutALevelControllerAnEnemyIsStillDestroyedAndFiresItsOwnEvent) {
  Car e = enemy();
  e.health->ThisKilled.bindings.push_back(note("This"));
  e.health->AllKilled.bindings.push_back(note("All"));
  frames();
  EXPECT_EQ(e.health->levelController(), nullptr);
  e.health->Damage(150);
  EXPECT_FALSE(e.health->enabled());
  EXPECT_EQ(calls_, std::vector<std::string>{"This"});
}

// ---- enemies ----

struct EnemyHitCase {
  const char* name;
  // Passed to Damage() as it is; unlike the player, an enemy loses exactly this amount.
  float damage;
  float health;  // right after the hit
  // Remaining health divided by starting health, worked out before a wreck's health is zeroed.
  // That is why the BelowZero case expects (100 - 100.5) / 100 = -0.005 although its health reads
  // 0.
  float barZ;
  bool smoke;
  bool destroyed;
  // The whole log line, compared for equality, so the number must be printed without trailing
  // zeros.
  const char* line;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const EnemyHitCase& c, std::ostream* os) { *os << c.name; }

// HealthWorld already derives from ::testing::Test, so only the parameter interface is mixed in.
// Each case gets a fresh engine and level.
class EnemyHitTest : public HealthWorld, public ::testing::WithParamInterface<EnemyHitCase> {};

TEST_P(EnemyHitTest, AHitLowersHealthLogsItScalesTheBarAndShowsSmokeFromHalf) {
  const EnemyHitCase& c = GetParam();
  // Three enemies to destroy, so the one kill in the BelowZero case does not also complete the
  // level.
  play::GameManagerScript& gm = level(3);
  Car e = enemy();
  frames();
  e.health->Damage(c.damage);
  EXPECT_TRUE(logged(c.line));
  EXPECT_EQ(e.health->enabled(), !c.destroyed);
  EXPECT_EQ(gm.EnemiesKilled, c.destroyed ? 1 : 0);
  // The destruction sequence sets a wreck's health to 0 at once.
  EXPECT_FLOAT_EQ(e.health->currentHealth, c.health);
  const Vec3 scale = e.bar->transform().localScale();
  // The bar was built with scale (2, 0.5, 1). Only z may follow the health; x and y must keep the
  // values set in the scene.
  EXPECT_FLOAT_EQ(scale.x, 2.0f);
  EXPECT_FLOAT_EQ(scale.y, 0.5f);
  EXPECT_NEAR(scale.z, c.barZ, 1e-6f);
  EXPECT_EQ(e.smoke->activeSelf(), c.smoke);
}

// The cases sit on both sides of the two limits. Smoke starts at half health inclusive (50 of 100
// smokes, 50.5 does not), and destruction needs health strictly below 0, so a hit of exactly 100
// leaves the enemy alive and smoking.
INSTANTIATE_TEST_SUITE_P(
    Hits, EnemyHitTest,
    ::testing::Values(EnemyHitCase{"Quarter", 25, 75, 0.75f, false, false, "DamageDoneEnemy25"},
                      EnemyHitCase{"JustAboveHalf", 49.5f, 50.5f, 0.505f, false, false, "DamageDoneEnemy49.5"},
                      EnemyHitCase{"ExactlyHalf", 50, 50, 0.5f, true, false, "DamageDoneEnemy50"},
                      EnemyHitCase{"ExactlyZero", 100, 0, 0.0f, true, false, "DamageDoneEnemy100"},
                      // Destroyed: no smoke check on that path, and the bar is hidden.
                      EnemyHitCase{"BelowZero", 100.5f, 0, -0.005f, false, true, "DamageDoneEnemy100.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthWorld, ADestroyedEnemyIsTakenOutOfTheFightAndRemovedThreeSecondsAfterItsWreckShows) {
  play::GameManagerScript& gm = level(1);
  Car e = enemy();
  // A Ref turns false once its object is gone, whereas the plain pointer e.object would dangle.
  // The checks after the removal must therefore go through the handle.
  Ref<Object> handle = e.object;
  frames();
  e.health->Damage(120);
  EXPECT_EQ(e.object->layer(), 19);
  EXPECT_FALSE(e.collider->activeSelf());
  EXPECT_EQ(gm.EnemiesKilled, 1);
  // The kill that completes the level shows it with the cinematic camera (the camera flag is set).
  EXPECT_EQ(gm.drivingCamera->mode(), platform::DrivingCamera::cinematicMode);
  EXPECT_TRUE(gm.hasEnded());
  EXPECT_FALSE(e.bar->activeSelf());
  EXPECT_FALSE(e.object->getComponent<CarDamageController>()->enabled());
  EXPECT_FALSE(e.object->getComponent<platform::CarAI>()->enabled());
  EXPECT_FALSE(e.object->getComponent<EnemyDamage>()->enabled());
  EXPECT_FALSE(e.health->enabled());
  EXPECT_FALSE(e.wheels->activeSelf());
  EXPECT_FALSE(e.intact->activeSelf());
  EXPECT_FALSE(e.wreck->activeSelf());
  // A frame lasts 0.02 s. The wreck is still hidden after 4 frames and visible after 6, which
  // brackets a delay of about 0.1 s between hiding the intact body and showing the wreck.
  frames(4);  // 0.08 s
  EXPECT_FALSE(e.wreck->activeSelf());
  frames(2);  // 0.12 s
  EXPECT_TRUE(e.wreck->activeSelf());
  frames(145);  // 3.02 s after the hit, under 3 s after the wreck showed
  EXPECT_TRUE(handle);
  // Now 161 frames, or 3.22 s after the hit. The removal is due near 3.1 s, the 0.1 s wreck delay
  // plus 3 s, so both sides of it are checked.
  frames(10);
  EXPECT_FALSE(handle);
}

TEST_F(HealthWorld, KillEventsFireInOrderWhenTheKillCountReachesTheirTargets) {
  level(3);
  std::vector<Car> enemies = {enemy(), enemy(), enemy()};
  for (Car& e : enemies) {
    // The count of kills at which NoOfKilled fires. All three enemies share the value, so only the
    // one whose kill brings the count to 2 fires it.
    e.health->NoKilled = 2;
    e.health->ThisKilled.bindings.push_back(note("This"));
    e.health->AllKilled.bindings.push_back(note("All"));
    e.health->NoOfKilled.bindings.push_back(note("NoOf"));
  }
  frames();
  enemies[0].health->Damage(101);
  EXPECT_EQ(calls_, (std::vector<std::string>{"This"}));
  enemies[1].health->Damage(101);
  // The count is raised and compared before the enemy's own event fires, so NoOf comes ahead of
  // This. The bindings share one list, which makes the order across events visible.
  EXPECT_EQ(calls_, (std::vector<std::string>{"This", "NoOf", "This"}));
  enemies[2].health->Damage(101);
  // The third kill matches the level's total of 3 and fires All. NoOf stays silent because the
  // count must equal its target, not just reach or pass it.
  EXPECT_EQ(calls_, (std::vector<std::string>{"This", "NoOf", "This", "All", "This"}));
}

TEST_F(HealthWorld, AnEnemyHitAgainAfterItsDestructionLosesHealthButIsNotCountedAgain) {
  // Two enemies to destroy, so the first kill leaves the level running and a wrongly repeated
  // count would show as 2.
  play::GameManagerScript& gm = level(2);
  Car e = enemy();
  e.health->ThisKilled.bindings.push_back(note("This"));
  frames();
  e.health->Damage(150);
  ASSERT_EQ(gm.EnemiesKilled, 1);
  ASSERT_FLOAT_EQ(e.health->currentHealth, 0.0f);
  // The component is disabled by now, yet a direct call still subtracts. From the wreck's 0, this
  // hit gives -10 and the bomb's 300 gives -310, with no second destruction although health is
  // below 0.
  e.health->Damage(10);
  Object& bomb = enter(*e.object, "Explosive", "Bomb");
  EXPECT_FALSE(bomb.activeSelf());
  EXPECT_FLOAT_EQ(e.health->currentHealth, -310.0f);
  EXPECT_EQ(gm.EnemiesKilled, 1);
  EXPECT_EQ(calls_, std::vector<std::string>{"This"});
  EXPECT_EQ(e.object->layer(), 19);
}

// The order matters because counting the last kill also picks the camera: the flag has to be down
// by then, or the level would end in the cinematic view.
TEST_F(HealthWorld, AnExplosiveTriggerClearsTheCameraFlagBeforeTheKillIsCounted) {
  play::GameManagerScript& gm = level(1);
  Car e = enemy();
  frames();
  Object& bomb = enter(*e.object, "Explosive", "Bomb");
  EXPECT_FALSE(bomb.activeSelf());
  EXPECT_FALSE(gm.CameraActive);
  EXPECT_EQ(gm.EnemiesKilled, 1);
  // The last kill came with the flag already cleared: no cinematic camera.
  EXPECT_EQ(gm.drivingCamera->mode(), platform::DrivingCamera::chaseMode);
  EXPECT_TRUE(logged("DamageDoneEnemy300"));
}

TEST_F(HealthWorld, AnExplosiveTriggerOnThePlayerLeavesTheCameraFlagAndCostsDoubleOutsideTheGrace) {
  play::GameManagerScript& gm = level();
  // The bomb costs 300, doubled to 600 for the player. With 1000 health the car survives at 400,
  // so the loss can be read before a wreck's health is set to 0.
  Car p = player(1000);
  frames();
  Object& bomb = enter(*p.object, "Explosive", "Bomb");
  EXPECT_FALSE(bomb.activeSelf());
  EXPECT_TRUE(gm.CameraActive);
  EXPECT_FLOAT_EQ(p.health->currentHealth, 400.0f);
}

// ---- the player ----

TEST_F(HealthWorld, AnAttackingEnemyCostsThePlayerTwiceItsHitAndASecondHitInsideTheGraceOnlyOnce) {
  level();
  platform::CameraDirector& cam = director();
  Car p = player();
  Car e = enemy(EnemyAi::Attack);
  frames();
  contact(*p.object, *e.object, Vec3(0, 0, 1));
  // An attacker's hit is 5 and is logged as 5, but the first one outside the grace is taken twice:
  // 100 - 10 = 90. It also starts the grace and stops the camera director.
  EXPECT_FLOAT_EQ(p.health->currentHealth, 90.0f);
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.9f);
  EXPECT_TRUE(logged("DamageDonePlayer5"));
  EXPECT_TRUE(p.health->damageactive);
  EXPECT_FALSE(cam.enabled());
  // Cleared so that the empty-log check below covers the second hit alone.
  log().clear();
  frames(100);  // 2 s
  contact(*p.object, *e.object, Vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(p.health->currentHealth, 85.0f);
  // Inside the grace a hit takes its plain 5 from the health and does nothing else: no log line
  // and no bar update. The bar therefore lags at 0.9 while health is 85, until the next hit
  // outside the grace redraws it.
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.9f);
  EXPECT_TRUE(log().empty());
  // The grace ends 5 s after the first hit; the second did not extend it.
  frames(148);
  EXPECT_TRUE(p.health->damageactive);
  EXPECT_FALSE(cam.enabled()) << "the camera holds still through the grace";
  // 248 frames were 4.96 s after the first hit, and these three make 5.02 s. Had the second hit
  // restarted the timer, the grace would last until about 7 s.
  frames(3);
  EXPECT_FALSE(p.health->damageactive);
  EXPECT_TRUE(cam.enabled()) << "and follows the car again once it is over";
  contact(*p.object, *e.object, Vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(p.health->currentHealth, 75.0f);
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.75f);
}

struct RamCase {
  const char* name;
  EnemyAi ai;
  float enemySpeed;
  float playerSpeed;
  // Health lost after doubling: 10 comes from a hit of 5, and 6 from a reduced hit of 3.
  float loss;
};

void PrintTo(const RamCase& c, std::ostream* os) { *os << c.name; }

class RamTest : public HealthWorld, public ::testing::WithParamInterface<RamCase> {};

TEST_P(RamTest, OnlyAttackersHurtAndAFastEnemyHittingASlowPlayerHurtsLess) {
  const RamCase& c = GetParam();
  level();
  Car p = player();
  Car e = enemy(c.ai);
  frames();
  // Set after the frame, so no physics step changes the speeds before the contact. The reported
  // relative velocity is the same in every case; only the two bodies' own speeds differ.
  e.body->setVelocity(Vec3(0, 0, -c.enemySpeed));
  p.body->setVelocity(Vec3(c.playerSpeed, 0, 0));
  contact(*p.object, *e.object, Vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(p.health->currentHealth, 100.0f - c.loss);
  EXPECT_FLOAT_EQ(e.health->currentHealth, 100.0f);
}

// The reduced loss needs a fast enemy and a slow player together. A speed of exactly 5 on either
// side still costs the full 10, and enemies that do not attack cost nothing at any speed tried
// here.
INSTANTIATE_TEST_SUITE_P(Rams, RamTest,
                         ::testing::Values(RamCase{"BothStill", EnemyAi::Attack, 0, 0, 10},
                                           RamCase{"FastEnemySlowPlayer", EnemyAi::Attack, 6, 4, 6},
                                           RamCase{"EnemyAtFive", EnemyAi::Attack, 5, 0, 10},
                                           RamCase{"PlayerAtFive", EnemyAi::Attack, 6, 5, 10},
                                           RamCase{"BothFast", EnemyAi::Attack, 8, 8, 10},
                                           RamCase{"Runner", EnemyAi::Run, 6, 0, 0},
                                           RamCase{"Bystander", EnemyAi::None, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthWorld, AnEnemyColliderOnAChildIsJudgedByTheHealthOfItsBody) {
  level();
  Car p = player();
  Car e = enemy(EnemyAi::Attack);
  e.collider->setTag("Enemy");
  frames();
  // Built by hand because contact() uses one object as both collider and body. Here the touched
  // child has only the tag, and the health component that says how the enemy acts sits on the
  // body.
  platform::Collision hit;
  hit.other = e.collider;
  hit.otherBody = e.object;
  hit.contacts.push_back(platform::ContactPoint{});
  engine().deliverContact(*p.object, hit);
  EXPECT_FLOAT_EQ(p.health->currentHealth, 90.0f);
}

struct PlayerHitCase {
  const char* name;
  // The hit before doubling, so 12.5 takes 25 from the starting 100.
  float damage;
  float health;  // right after the hit (a wreck's is 0)
  float bar;
  bool smoke;
  bool destroyed;
};

void PrintTo(const PlayerHitCase& c, std::ostream* os) { *os << c.name; }

class PlayerHitTest : public HealthWorld, public ::testing::WithParamInterface<PlayerHitCase> {};

TEST_P(PlayerHitTest, TheDoubledHitSetsTheBarAndDestroysOnlyBelowZero) {
  const PlayerHitCase& c = GetParam();
  play::GameManagerScript& gm = level();
  Car p = player();
  frames();
  p.health->Damage(c.damage);
  EXPECT_FLOAT_EQ(p.health->currentHealth, c.health);
  EXPECT_NEAR(p.hudBar->fillAmount, c.bar, 1e-6f);
  EXPECT_EQ(p.smoke->activeSelf(), c.smoke);
  EXPECT_EQ(p.health->enabled(), !c.destroyed);
  EXPECT_EQ(gm.hasEnded(), c.destroyed);
}

// Destruction again needs health below 0: a hit of 50 leaves exactly 0 and a running level, while
// 50.5 gives 100 - 101 = -1, ends the level and leaves the smoke off.
INSTANTIATE_TEST_SUITE_P(Hits, PlayerHitTest,
                         ::testing::Values(PlayerHitCase{"Small", 12.5f, 75, 0.75f, false, false},
                                           PlayerHitCase{"ToHalf", 25, 50, 0.5f, true, false},
                                           PlayerHitCase{"ToZero", 50, 0, 0.0f, true, false},
                                           // The bar holds at empty below 0.
                                           PlayerHitCase{"BelowZero", 50.5f, 0, 0.0f, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthWorld, ADestroyedPlayerFailsTheLevelAndItsWreckStays) {
  play::GameManagerScript& gm = level();
  Car p = player();
  frames();
  // 60 doubled is 120, which takes the health to -20 and destroys the car. The fatal hit starts
  // the grace like any other.
  p.health->Damage(60);
  EXPECT_FALSE(p.health->enabled());
  EXPECT_FALSE(p.object->getComponent<CarDamageController>()->enabled());
  EXPECT_FALSE(p.wheels->activeSelf());
  EXPECT_FALSE(p.intact->activeSelf());
  EXPECT_TRUE(gm.hasEnded());
  EXPECT_TRUE(p.health->damageactive);
  frames(6);
  EXPECT_TRUE(p.wreck->activeSelf());
  frames(250);  // past the grace period too
  // By now, 5.12 s after the hit, an enemy's wreck would have been removed; the player's object
  // has to stay because it can be respawned.
  EXPECT_FALSE(p.object->destroyRequested());
  EXPECT_TRUE(p.wreck->activeSelf());
  // A later hit (outside the grace) is logged and costs double but destroys nothing again.
  p.health->Damage(10);
  // Counted from the wreck's 0: 0 - 2 x 10.
  EXPECT_FLOAT_EQ(p.health->currentHealth, -20.0f);
  EXPECT_FALSE(p.intact->activeSelf());
}

TEST_F(HealthWorld, OtherTagsOnlyLoseHealth) {
  level();
  Car c = vehicle("Truck");
  c.health->fuelbar = &engine().createObject("Bar").addComponent<platform::Image>();
  frames();
  c.health->Damage(150);
  // Neither the player's nor the enemy's rules apply to this tag, so the hit is taken once, and
  // going below 0 destroys nothing.
  EXPECT_FLOAT_EQ(c.health->currentHealth, -50.0f);
  EXPECT_TRUE(c.health->enabled());
  EXPECT_FLOAT_EQ(c.health->fuelbar->fillAmount, 1.0f);
  EXPECT_FALSE(c.health->damageactive);
  EXPECT_FALSE(c.smoke->activeSelf());
  EXPECT_FALSE(logged("DamageDonePlayer150"));
  EXPECT_FALSE(logged("DamageDoneEnemy150"));
}

TEST_F(HealthWorld, WithoutAFullHealthTheEnemyBarShowsEmptyInsteadOfNaN) {
  level();
  Car e = enemy(EnemyAi::Attack, 0.0f);
  frames();
  // A hit of 0 is enough to redraw the bar, which would divide 0 by 0 here. Health 0 is not below
  // 0, so the enemy survives, and it counts as at or under half, so the smoke shows.
  e.health->Damage(0);
  EXPECT_FLOAT_EQ(e.bar->transform().localScale().z, 0.0f);
  EXPECT_TRUE(e.smoke->activeSelf());
}

// ---- triggers ----

TEST_F(HealthWorld, AHealthPickupRefillsPlaysItsSoundHidesAfterASecondAndReturnsAfterTen) {
  level();
  Car p = player();
  frames();
  // Doubled to 60, leaving 40 of 100. That is under half, so there is smoke for the pickup to
  // clear.
  p.health->Damage(30);
  ASSERT_TRUE(p.smoke->activeSelf());
  Object& pickup = engine().createObject("Pickup");
  pickup.setTag("Health");
  auto& sound = silentSound(pickup);
  engine().deliverTrigger(platform::TriggerPhase::Enter, *p.object, pickup);
  EXPECT_FLOAT_EQ(p.health->currentHealth, 100.0f);
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 1.0f);
  EXPECT_FALSE(p.smoke->activeSelf());
  EXPECT_TRUE(p.revival->activeSelf());
  // The emitter was built with playOnEnable off, so switching the object on is not enough; the
  // script has to start it.
  EXPECT_TRUE(p.revival->getComponent<platform::ParticleEmitter>()->isPlaying());
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_EQ(p.health->lastPickup(), &pickup);
  frames(49);
  EXPECT_TRUE(pickup.activeSelf());
  frames(2);
  EXPECT_FALSE(pickup.activeSelf());
  frames(446);  // 9.94 s
  EXPECT_FALSE(pickup.activeSelf());
  // 501 frames, or 10.02 s since the touch. Both delays count from the touch, so the pickup is
  // away for about nine seconds.
  frames(4);
  EXPECT_TRUE(pickup.activeSelf());
}

TEST_F(HealthWorld, APickupTouchedAtFullHealthStaysVisibleAndSilent) {
  level();
  Car p = player();
  frames();
  Object& pickup = engine().createObject("Pickup");
  pickup.setTag("Health");
  auto& sound = silentSound(pickup);
  engine().deliverTrigger(platform::TriggerPhase::Enter, *p.object, pickup);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(p.health->lastPickup(), nullptr);
  EXPECT_FALSE(p.revival->activeSelf());
  // Two seconds, well past the one second after which a used pickup hides.
  frames(100);
  EXPECT_TRUE(pickup.activeSelf());
}

TEST_F(HealthWorld, APickupWhoseSoundAlreadyPlaysIsNotRestarted) {
  level();
  Car p = player();
  frames();
  // The car must be below full health, or the pickup would be ignored and the sound left alone for
  // the wrong reason.
  p.health->Damage(10);
  Object& pickup = engine().createObject("Pickup");
  pickup.setTag("Health");
  auto& sound = silentSound(pickup);
  sound.play();
  frames(10);
  const float before = sound.playTime();
  ASSERT_GT(before, 0.0f);
  engine().deliverTrigger(platform::TriggerPhase::Enter, *p.object, pickup);
  // A restart would put the play time back to 0.
  EXPECT_FLOAT_EQ(sound.playTime(), before);
}

TEST_F(HealthWorld, TheGoalPlaysCompleteAndStartsTheCompletionForAnyTag) {
  for (const char* tag : {"Player", "Enemy", "Truck"}) {
    // A new engine for each tag, so a level already ended or an animator already in Complete
    // cannot make the next tag pass.
    platform::tests::TestEngine run{{.types = &healthTypes(), .tempContent = false, .fps = 50}};
    platform::Object& manager = run.engine().createObject("GameManager");
    auto& animator = manager.addComponent<platform::Animator>();
    auto& gm = manager.addComponent<play::GameManagerScript>();
    platform::Object& v = run.engine().createObject("Vehicle");
    v.setTag(tag);
    v.addComponent<HealthScript>().startingHealth = 100;
    run.frames();
    platform::Object& goal = run.engine().createObject("Goal");
    goal.setTag("CompleteTag");
    run.engine().deliverTrigger(platform::TriggerPhase::Enter, v, goal);
    EXPECT_EQ(animator.currentState(), "Complete") << tag;
    EXPECT_TRUE(gm.hasEnded()) << tag;
  }
}

// ---- contacts ----

TEST_F(HealthWorld, PropsTouchingAnyVehicleAreRemovedSevenSecondsLater) {
  level();
  Car e = enemy();
  Car t = vehicle("Truck");
  frames();
  Object& crate = engine().createObject("Crate");
  crate.setTag("Props");
  Object& barrel = engine().createObject("Barrel");
  barrel.setTag("Props");
  // The props are destroyed rather than hidden, so they are watched through Refs.
  Ref<Object> a = &crate, b = &barrel;
  contact(*e.object, crate);
  contact(*t.object, barrel);
  frames(345);  // 6.9 s
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  frames(10);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(HealthWorld, AnExplosiveContactCostsThreeHundredAndLeavesTheExplosive) {
  play::GameManagerScript& gm = level(1);
  Car e = enemy();
  frames();
  Object& mine = engine().createObject("Mine");
  mine.setTag("Explosive");
  contact(*e.object, mine);
  // Unlike an explosive entered as a trigger, one that is struck stays active and leaves the
  // camera flag set.
  EXPECT_TRUE(mine.activeSelf());
  EXPECT_TRUE(gm.CameraActive);
  EXPECT_EQ(gm.EnemiesKilled, 1);
  EXPECT_TRUE(logged("DamageDoneEnemy300"));
}

// ---- public operations ----

TEST_F(HealthWorld, TheRearViewTogglesWithTheRadar) {
  level();
  Car p = player();
  auto& radar = p.object->addComponent<combat::RadarSystem>();
  Object& rear = engine().createObject("RearCamera");
  // The first call must find the rear camera off, since each call flips the view and sets the
  // radar to the opposite state.
  rear.setActive(false);
  p.health->BackCameraObject = &rear;
  frames();
  p.health->OnBackCamera();
  EXPECT_TRUE(rear.activeSelf());
  EXPECT_FALSE(radar.enabled());
  EXPECT_TRUE(p.health->isBackCameraOn);
  p.health->OnBackCamera();
  EXPECT_FALSE(rear.activeSelf());
  EXPECT_TRUE(radar.enabled());
  EXPECT_FALSE(p.health->isBackCameraOn);
}

TEST_F(HealthWorld, RespawnPutsTheWreckBackUprightAtHalfHealthButLeavesItSwitchedOff) {
  level();
  Car p = player();
  frames();
  p.object->transform().setPosition(Vec3(4, 1, 2));
  p.object->transform().setEulerAngles(Vec3(0, 30, 120));
  p.body->isKinematic = true;
  p.health->Damage(80);
  frames(10);
  ASSERT_TRUE(p.wreck->activeSelf());
  // The destroying hit shows no smoke, so it is switched on by hand to prove that the respawn
  // clears it.
  p.smoke->setActive(true);
  p.health->reSpawnPlayerCar();
  EXPECT_FLOAT_EQ(p.health->currentHealth, 50.0f);
  EXPECT_TRUE(p.intact->activeSelf());
  EXPECT_FALSE(p.wreck->activeSelf());
  EXPECT_FALSE(p.smoke->activeSelf());
  EXPECT_FALSE(p.wheels->activeSelf());
  const Vec3 at = p.object->transform().position();
  EXPECT_NEAR(at.x, 4.0f, 1e-4f);
  // The car is lifted 3 units from y = 1 and keeps its x and z.
  EXPECT_NEAR(at.y, 4.0f, 1e-4f);
  EXPECT_NEAR(at.z, 2.0f, 1e-4f);
  // All three angles are reset, so the heading of 30 degrees is lost along with the roll of 120.
  EXPECT_NEAR(glm::length(p.object->transform().eulerAngles()), 0.0f, 1e-3f);
  EXPECT_FALSE(p.body->isKinematic);
  EXPECT_FALSE(p.health->enabled());
  // Respawning changes the health but not the HUD bar, which still shows the empty state of the
  // fatal hit. The grace is also still running, only 0.2 s after that hit.
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.0f);
  EXPECT_TRUE(p.health->damageactive);
}

TEST_F(HealthWorld, TheTopUpAddsThirtyPercentUpToFullHealth) {
  level();
  Car p = player();
  frames();
  p.hudBar->fillAmount = 0.25f;
  // The gain is 30% of the current health, not of the full amount: 50 x 1.3 = 65, and 80 x 1.3 =
  // 104 is capped at 100. Zero stays zero, and a negative value moves further down, from -10 to
  // -13.
  const std::vector<std::pair<float, float>> cases = {{50, 65}, {10, 13}, {80, 100}, {100, 100}, {0, 0}, {-10, -13}};
  for (const auto& [from, to] : cases) {
    p.health->currentHealth = from;
    p.health->UpdateHealth();
    EXPECT_FLOAT_EQ(p.health->currentHealth, to) << from;
  }
  // The bar was set to a value that matches none of the cases, so any redraw by the top-up would
  // show.
  EXPECT_FLOAT_EQ(p.hudBar->fillAmount, 0.25f);
}

TEST_F(HealthWorld, DelayedCallsAndOperationsAreReachableByName) {
  level();
  Car p = player();
  frames();
  p.health->damageactive = true;
  // The delayed call is looked up by its text name, so renaming the method without its
  // registration would break it. Six frames are 0.12 s, just past the delay.
  p.health->invoke("Damagedelay", 0.1);
  frames(6);
  EXPECT_FALSE(p.health->damageactive);
  const platform::TypeInfo* type = p.health->typeInfo();
  ASSERT_NE(type, nullptr);
  for (const char* op : {"Damage", "RestoreHealth", "Damagedelay", "HealthDeactive", "HealtheActive", "OnBackCamera",
                         "reSpawnPlayerCar", "UpdateHealth"}) {
    bool found = false;
    for (const auto& o : type->operations) found = found || o.name == op;
    EXPECT_TRUE(found) << op;
  }
  // Sequences are started by name through their own call and are not in the operations list above,
  // so this one is checked separately.
  EXPECT_TRUE(p.health->startSequence("HideCar"));
}

}  // namespace
}  // namespace vehicles::tests
