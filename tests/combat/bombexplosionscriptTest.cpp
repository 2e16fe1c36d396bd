// The timed bomb: when it goes off, what it hides and shows, that a pause holds it, and that it
// goes off only once.
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AttackWorld.h"
#include "combat/bombexplosionscript.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/CarRotate.h"

namespace combat::tests {
namespace {

using platform::Object;

class BombTest : public AttackWorld {
protected:
  /// A bomb host with its bomb object and an explosion effect that the level keeps inactive.
  bombexplosionscript& bomb(float delay) {
    Object& host = engine().createObject("BombHost");
    Object& target = engine().createObject("Bomb");
    Object& effect = engine().createObject("Explosion");
    effect.setActive(false);
    auto& b = host.addComponent<bombexplosionscript>();
    b.Target = &target;
    b.ExpParticle = &effect;
    b.TimeToInstantiateParticle = delay;
    return b;
  }
  static bool wentOff(const bombexplosionscript& b) { return !b.Target->activeSelf() && b.ExpParticle->activeSelf(); }
  static bool armed(const bombexplosionscript& b) { return b.Target->activeSelf() && !b.ExpParticle->activeSelf(); }
};

struct DelayCase {
  const char* name;
  float delay;
  int framesBefore;  // frames (of 1/50 s) after which it has not gone off yet; the next one sets it off
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class BombDelayTest : public BombTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(BombDelayTest, GoesOffAtTheFirstFrameItsDelayHasPassed) {
  bombexplosionscript& b = bomb(GetParam().delay);
  // The scene starts it in frame 1 (game time 0.02), so a delay of d is over at 0.02 + d.
  frames(GetParam().framesBefore);
  EXPECT_TRUE(armed(b));
  frames();
  EXPECT_TRUE(wentOff(b));
}

INSTANTIATE_TEST_SUITE_P(Delays, BombDelayTest,
                         ::testing::Values(DelayCase{"Zero", 0.0f, 1}, DelayCase{"Negative", -3.0f, 1},
                                           DelayCase{"OneStep", 0.02f, 1}, DelayCase{"OneAndAHalfSeconds", 1.5f, 75},
                                           DelayCase{"TenSeconds", 10.0f, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BombTest, WhileTheGameIsPausedTheDelayDoesNotRunOut) {
  bombexplosionscript& b = bomb(2.0f);
  frames(50);  // 1 s
  engine().time().setTimeScale(0);
  frames(50 * 10);
  EXPECT_TRUE(armed(b));
  engine().time().setTimeScale(1);
  frames(50);  // 1 s more: 1.98 s of game time since the bomb started, not yet 2
  EXPECT_TRUE(armed(b));
  frames();
  EXPECT_TRUE(wentOff(b));
}

TEST_F(BombTest, ItGoesOffOnceAndNothingRearmsIt) {
  bombexplosionscript& b = bomb(1.0f);
  frames(51);
  ASSERT_TRUE(wentOff(b));
  // The level shows the bomb and hides the effect again: the bomb stays that way.
  b.Target->setActive(true);
  b.ExpParticle->setActive(false);
  frames(50 * 5);
  EXPECT_TRUE(armed(b));
  EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
}

TEST_F(BombTest, DeactivatingTheHostBeforeTheDelayDisarmsIt) {
  bombexplosionscript& b = bomb(1.0f);
  frames(10);
  b.object().setActive(false);
  frames(100);
  b.object().setActive(true);
  frames(100);
  EXPECT_TRUE(armed(b));
}

TEST_F(BombTest, TheBombObjectMayBeTheHostItself) {
  // Hiding its own host ends nothing that is still to come: the effect is shown all the same.
  bombexplosionscript& b = bomb(0.5f);
  b.Target = &b.object();
  frames(26);
  EXPECT_FALSE(b.object().activeSelf());
  EXPECT_TRUE(b.ExpParticle->activeSelf());
}

TEST_F(BombTest, MissingReferencesAreSkipped) {
  bombexplosionscript& noTarget = bomb(0.5f);
  noTarget.Target = nullptr;
  bombexplosionscript& noEffect = bomb(0.5f);
  noEffect.ExpParticle = nullptr;
  frames(26);
  EXPECT_TRUE(noTarget.ExpParticle->activeSelf());
  EXPECT_FALSE(noEffect.Target->activeSelf());
}

TEST_F(BombTest, ABombFromASceneFileGoesOffAfterItsDelay) {
  const nlohmann::json scene = {
      {"objects",
       {{{"id", 1}, {"name", "Bomb"}},
        {{"id", 2}, {"name", "Explosion"}, {"active", false}},
        {{"id", 3},
         {"name", "BombHost"},
         {"components",
          {{{"type", "bombexplosionscript"}, {"Target", 1}, {"ExpParticle", 2}, {"TimeToInstantiateParticle", 3}}}}}}}};
  engine().scenes().addScene("1", scene);
  ASSERT_TRUE(engine().openFirstScene("1"));
  Object& target = *engine().findByName("Bomb");
  frames(150);
  EXPECT_TRUE(target.activeSelf());
  frames();
  EXPECT_FALSE(target.activeSelf());
  ASSERT_NE(engine().findByName("Explosion"), nullptr);
}

TEST_F(BombTest, AnExplosionTaggedExplosiveThatTheBombRevealsCrashesAVehicleInsideIt) {
  // The bomb deals no damage itself: the level's effect carries the tag and a trigger, and the
  // vehicle's own glue reacts to it through the physics world.
  flatTerrain();
  Object& car = engine().createObject("Car");
  car.setTag("Player");
  car.transform().setPosition({0, 0.5f, 0});
  car.addComponent<platform::Rigidbody>().mass = 1000;
  car.addComponent<platform::BoxCollider>().size = {2, 1, 4};
  auto& glue = car.addComponent<vehicles::CarRotate>();
  bombexplosionscript& b = bomb(1.0f);
  b.ExpParticle->setTag("Explosive");
  b.ExpParticle->transform().setPosition({0, 1, 0});
  auto& blast = b.ExpParticle->addComponent<platform::BoxCollider>();
  blast.size = {6, 3, 6};
  blast.isTrigger = true;
  frames(50);
  EXPECT_TRUE(armed(b));
  EXPECT_FALSE(glue.crashed);
  frames();
  ASSERT_TRUE(wentOff(b));
  frames(2);  // the revealed trigger joins the world at the next step and reports its overlap
  EXPECT_TRUE(glue.crashed);
}

}  // namespace
}  // namespace combat::tests
