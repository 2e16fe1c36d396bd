// The helicopter's landing zones: on its first leg the helicopter halts in the zone, the level
// controller sets the carried car down and a second later the helicopter leaves for its second way
// point at 50 while the zone goes; a helicopter already on its second leg is removed at the zone it
// reaches. Delivered zone entries for the cases, and one whole delivery on real physics.
#include <string>

#include <gtest/gtest.h>

#include "AirWorld.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/vehicles/Helicopter.h"
#include "props/transmove.h"
#include "vehicles/helcopterlanding.h"

namespace vehicles::tests {
namespace {

class HelicopterWorld : public AirWorld {
protected:
  /// The level with the car hanging 3 units under a helicopter at (0, 10, 0) that flies at 10
  /// towards its pad at (0, 6, 40) and then the exit high ahead, a landing zone around the pad, an
  /// exit zone around the exit, and the ground. With `colliderOnChild` off, the helicopter's tagged
  /// collider sits on the helicopter itself.
  Json deliveryLevel(bool colliderOnChild = true) {
    Json doc = level("Car");
    Json& objects = doc["objects"];
    Json heli = at(object("Helicopter", {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                         {{"type", "Helicopter"}},
                                         {{"type", "transmove"}, {"speed", 10}, {"Target", {"Pad", "Exit"}}, {"currentTarget", 0}}}),
                   10, 0);
    Json tagged = {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 6}}};
    if (colliderOnChild) {
      Json collider = object("HeliCollider", {tagged});
      collider["parent"] = "Helicopter";
      collider["tag"] = "helicopter";
      objects.push_back(heli);
      objects.push_back(collider);
    } else {
      heli["components"].push_back(tagged);
      heli["tag"] = "helicopter";
      objects.push_back(heli);
    }
    objects.push_back(car(-3, 0, "Helicopter"));
    objects.push_back(at(object("Ground", {{{"type", "BoxCollider"}, {"size", {20, 1, 400}}}}), -0.5f, 0));
    objects.push_back(at(object("Pad"), 6, 40));
    objects.push_back(at(object("Exit"), 60, 140));
    objects.push_back(trigger("LandingZone", "Untagged", 6, 40, {12, 4, 4}, {{{"type", "helcopterlanding"}}}));
    objects.push_back(trigger("ExitZone", "Untagged", 60, 140, {20, 20, 20}, {{{"type", "helcopterlanding"}}}));
    return doc;
  }

  props::transmove& mover() { return *named("Helicopter").getComponent<props::transmove>(); }
  platform::Animator& managerAnimator() { return *gm().getComponent<platform::Animator>(); }
  platform::Object& taggedCollider() {
    return named("Helicopter").compareTag("helicopter") ? named("Helicopter") : named("HeliCollider");
  }
  void enter(std::string_view zone, platform::Object& other) {
    engine().deliverTrigger(platform::TriggerPhase::Enter, named(zone), other);
  }
};

// ---- delivered entries ----

struct LegCase {
  const char* name;
  int currentTarget;
  bool colliderOnChild;
};

class LandingLegTest : public HelicopterWorld, public ::testing::WithParamInterface<LegCase> {};

TEST_P(LandingLegTest, TheFirstLegDropsTheCarAndDepartsASecondLaterTheSecondLegEndsTheFlight) {
  const LegCase& c = GetParam();
  open(deliveryLevel(c.colliderOnChild));
  mover().currentTarget = c.currentTarget;
  enter("LandingZone", taggedCollider());

  auto* zone = named("LandingZone").getComponent<helcopterlanding>();
  EXPECT_EQ(zone->g.get(), &named("Helicopter"));
  if (c.currentTarget == 1) {
    // Removed where it arrived; the zone stays for whatever comes next.
    EXPECT_FALSE(active("Helicopter"));
    EXPECT_FALSE(taggedCollider().activeSelf());
    EXPECT_TRUE(active("LandingZone"));
    EXPECT_EQ(named("Car").parent(), &named("Helicopter")) << "nothing is set down";
    EXPECT_FALSE(managerAnimator().isPlaying("stop"));
    EXPECT_FALSE(zone->isInvoking("MoveHeli"));
    return;
  }
  EXPECT_FALSE(mover().enabled()) << "the helicopter halts";
  EXPECT_TRUE(managerAnimator().isPlaying("stop"));
  EXPECT_EQ(named("Car").parent(), nullptr) << "the car is set free";
  EXPECT_EQ(body("Car").constraints(), 98);

  seconds(0.98);
  EXPECT_FALSE(mover().enabled());
  EXPECT_TRUE(active("LandingZone"));
  seconds(0.02);
  EXPECT_TRUE(mover().enabled());
  EXPECT_EQ(mover().currentTarget, 1);
  EXPECT_EQ(mover().speed, 50.0f);
  EXPECT_FALSE(named("LandingZone").activeSelf()) << "the zone is done with";
  EXPECT_TRUE(active("Helicopter"));
}

INSTANTIATE_TEST_SUITE_P(Legs, LandingLegTest,
                         ::testing::Values(LegCase{"FirstLeg", 0, true}, LegCase{"SecondLeg", 1, true},
                                           LegCase{"FirstLegColliderOnTheHelicopter", 0, false},
                                           LegCase{"SecondLegColliderOnTheHelicopter", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelicopterWorld, OnlyAColliderTaggedHelicopterLandsAndTheDepartureWaitsOutAPause) {
  open(deliveryLevel());
  enter("LandingZone", named("Car"));
  EXPECT_TRUE(mover().enabled());
  EXPECT_EQ(named("Car").parent(), &named("Helicopter"));
  EXPECT_FALSE(named("LandingZone").getComponent<helcopterlanding>()->g);

  enter("LandingZone", taggedCollider());
  engine().time().setTimeScale(0);
  seconds(3);
  EXPECT_FALSE(mover().enabled()) << "a second of game time, not of the clock on the wall";
  engine().time().setTimeScale(1);
  seconds(1);
  EXPECT_TRUE(mover().enabled());
}

// ---- a whole delivery ----

TEST_F(HelicopterWorld, TheHelicopterCarriesTheCarToThePadSetsItDownAndFliesOutOfTheScene) {
  open(deliveryLevel());
  auto& carrier = *named("Helicopter").getComponent<platform::Helicopter>();
  ASSERT_TRUE(carrier.carries(&named("Car")));

  // Flying at 10 towards the pad 40 away, the car hanging under it.
  int landedAt = -1;
  for (int i = 0; i < 300 && landedAt < 0; ++i) {
    frame();
    if (!mover().enabled()) landedAt = i;
  }
  ASSERT_GE(landedAt, 0) << "the helicopter never reached the landing zone";
  EXPECT_NEAR(landedAt / 50.0, 3.5, 0.3) << "about 35 of the 40 units at 10 a second";
  const platform::Vec3 haltedAt = named("Helicopter").transform().position();
  EXPECT_LT(haltedAt.z, 40.0f);
  // Carried under it, swung a little forward by the helicopter's nose-down attitude on the descent.
  EXPECT_NEAR(named("Car").transform().position().z, haltedAt.z, 0.5f);
  EXPECT_TRUE(managerAnimator().isPlaying("stop"));

  seconds(0.9);
  EXPECT_EQ(named("Helicopter").transform().position(), haltedAt) << "it hovers while the car drops";
  EXPECT_FALSE(carrier.carries(&named("Car")));
  EXPECT_FALSE(body("Car").carried());

  seconds(0.2);
  EXPECT_EQ(mover().currentTarget, 1);
  EXPECT_FALSE(named("LandingZone").activeSelf());
  seconds(1);
  EXPECT_GT(named("Helicopter").transform().position().z, haltedAt.z + 30) << "off at 50 a second";

  seconds(3);
  EXPECT_FALSE(active("Helicopter")) << "gone at the exit zone";
  EXPECT_TRUE(active("ExitZone"));
  // The car came down on the ground beside the pad (thrown on a little at the carried speed).
  const platform::Vec3 car = named("Car").transform().position();
  EXPECT_NEAR(car.y, 0.3f, 0.05f);
  EXPECT_GT(car.z, haltedAt.z);
  EXPECT_LT(car.z, haltedAt.z + 20);
}

}  // namespace
}  // namespace vehicles::tests
