// A world prop whose position tween starts when the player's vehicle drives into its trigger.
#include <string>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/anim/TweenPosition.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "props/activtween.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// A trigger box at the origin with an activtween, and a gate that its disabled tween lifts from
/// y = 0 to y = 5 over 0.5 s; one physics step per frame.
struct ActivtweenWorld {
  ActivtweenWorld() {
    auto& box = zone_.addComponent<platform::BoxCollider>();
    box.isTrigger = true;
    // Centred on the origin, the box reaches from -2 to 2 on each axis; the gate at z = 20 stands
    // well outside it.
    box.size = Vec3(4, 4, 4);
    tween_.from = Vec3(0, 0, 20);
    tween_.to = Vec3(0, 5, 20);
    tween_.duration = 0.5f;
    // Switched off so that the gate rests until the trigger enables the tween; left on, it would
    // rise without any visitor.
    tween_.setEnabled(false);
    trigger_.tp = &tween_;
    gate_.transform().setPosition(Vec3(0, 0, 20));
  }

  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  float gateY() const { return gate_.transform().position().y; }

  // Hands the enter message straight to the zone. The visitor has no collider or body, so these
  // tests check the reaction to the tag without relying on the physics step.
  void enter(const std::string& tag) {
    Object& visitor = engine().createObject("Visitor");
    visitor.setTag(tag);
    engine().deliverTrigger(platform::TriggerPhase::Enter, zone_, visitor);
  }

  // Comes first because the members below are created through engine(); trigger_ likewise needs
  // zone_ to exist.
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 50}};
  Object& gate_ = engine().createObject("Gate");
  platform::TweenPosition& tween_ = gate_.addComponent<platform::TweenPosition>();
  Object& zone_ = engine().createObject("Zone");
  activtween& trigger_ = zone_.addComponent<activtween>();
};

TEST(activtween, OnlyTheTagPlayerStartsTheTween) {
  struct Case {
    std::string tag;
    bool starts;
  };
  // "player" in lower case must not start the tween: the comparison is case-sensitive.
  for (const Case& c : {Case{"Player", true}, Case{"Enemy", false}, Case{"Untagged", false}, Case{"player", false}}) {
    SCOPED_TRACE(c.tag);
    ActivtweenWorld world;
    world.frames(2);
    EXPECT_FALSE(world.tween_.enabled()) << "idle until the trigger fires";
    world.enter(c.tag);
    EXPECT_EQ(world.tween_.enabled(), c.starts);
    // Thirty frames are 0.6 s, longer than the 0.5 s lift, so a started gate has reached 5.
    world.frames(30);
    EXPECT_NEAR(world.gateY(), c.starts ? 5.0f : 0.0f, 1e-4f);
  }
}

TEST(activtween, ASecondEntryWhileRunningChangesNothing) {
  ActivtweenWorld w;
  w.enter("Player");
  w.frames(10);
  const float halfWay = w.gateY();
  // Ten frames are 0.2 s of 0.5 s, so the gate stands at 5 * 0.4 = 2. Each further frame adds 0.2,
  // which gives the 2.2 below; a restart would have put it back near 0.
  ASSERT_NEAR(halfWay, 2.0f, 1e-3f);
  w.enter("Player");
  EXPECT_FLOAT_EQ(w.gateY(), halfWay);
  w.frames(1);
  EXPECT_NEAR(w.gateY(), 2.2f, 1e-3f) << "runs on from where it was";
  w.frames(20);
  EXPECT_NEAR(w.gateY(), 5.0f, 1e-4f);
  // A finished tween switches itself off, so enabled() tells whether it is still running.
  EXPECT_FALSE(w.tween_.enabled());
}

TEST(activtween, WithoutATweenAnEntryDoesNothing) {
  ActivtweenWorld w;
  w.trigger_.tp = nullptr;
  w.enter("Player");
  w.frames(30);
  EXPECT_FALSE(w.tween_.enabled());
  EXPECT_FLOAT_EQ(w.gateY(), 0.0f);
}

/// A body with a box collider, tagged `tag`, gliding without gravity along z into the zone.
Object& glider(platform::Engine& engine, const std::string& tag, float x) {
  // Starting at z = -10 with speed 10, it covers 20 units in 100 frames and ends near z = 10. With
  // its box half a unit deep each way it touches the zone at z = -2.5, after 0.75 s, and is clear
  // of it at 2.5.
  Object& o = engine.createObject("Glider");
  o.setTag(tag);
  o.transform().setPosition(Vec3(x, 0, -10));
  auto& rb = o.addComponent<platform::Rigidbody>();
  rb.useGravity = false;
  rb.setVelocity(Vec3(0, 0, 10));
  o.addComponent<platform::BoxCollider>().size = Vec3(1, 1, 1);
  return o;
}

TEST(activtween, AVehicleDrivingThroughTheTriggerStartsTheTween) {
  ActivtweenWorld w;
  Object& enemy = glider(w.engine(), "Enemy", 0.0f);
  w.frames(100);
  EXPECT_GT(enemy.transform().position().z, 5.0f) << "the enemy has passed through the zone";
  EXPECT_FALSE(w.tween_.enabled());
  EXPECT_FLOAT_EQ(w.gateY(), 0.0f);

  // Half a unit to the side still lies within the zone's width. Contact after about 0.75 s leaves
  // some 1.25 s of the 100 frames for the 0.5 s lift.
  Object& player = glider(w.engine(), "Player", 0.5f);
  w.frames(100);
  EXPECT_GT(player.transform().position().z, 5.0f) << "the player has passed through the zone";
  EXPECT_NEAR(w.gateY(), 5.0f, 1e-4f);
}

}  // namespace
}  // namespace props::tests
