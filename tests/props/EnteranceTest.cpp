// The gateway prop: the player's vehicle entering its trigger logs "player" with the vehicle's
// name and swings its gates open; leaving swings them back; other tags do nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/anim/TweenRotation.h"
#include "platform/core/Collision.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "props/Enterance.h"

namespace props::tests {
namespace {

using platform::Object;
using platform::Vec3;

/// A 4 x 4 x 4 trigger at the origin with an Enterance over two gates, each turning from 0 to 90
/// degrees about y in one real second; 50 frames a second, one physics step each.
struct GateWorld {
  GateWorld() {
    auto& box = zone.addComponent<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(4, 4, 4);
    for (const char* name : {"LeftGate", "RightGate"}) {
      Object& gate = engine().createObject(name);
      // The gates stand at z = 30, well outside the zone, which reaches only from z = -2 to 2.
      gate.transform().setPosition(Vec3(0, 0, 30));
      auto& tween = gate.addComponent<platform::TweenRotation>();
      tween.to = Vec3(0, 90, 0);
      tween.duration = 1.0f;
      // Switched off so that the gates rest at factor 0 until the prop plays them; the cases with
      // other tags rely on this when they expect 0 after many frames.
      tween.setEnabled(false);
      tweens.push_back(&tween);
      entrance.enterancegate.push_back(&gate);
    }
  }

  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  // Index 0 is LeftGate and 1 is RightGate, in order of creation. The list is separate from
  // enterancegate, so a test can change the prop's list without shifting these indices.
  float factor(std::size_t gate) const { return tweens[gate]->factor(); }

  Object& visitor(const std::string& name, const std::string& tag) {
    Object& o = engine().createObject(name);
    o.setTag(tag);
    return o;
  }
  // Hands the phase straight to the zone's components, so a visitor needs neither a collider nor a
  // body and the entry falls on an exact frame.
  void enter(Object& other) { engine().deliverTrigger(platform::TriggerPhase::Enter, zone, other); }
  void leave(Object& other) { engine().deliverTrigger(platform::TriggerPhase::Exit, zone, other); }

  // Must stay the first member: zone and entrance are initialised through engine(), which needs
  // run_, and members are initialised in the order they are declared.
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 50}};
  Object& zone = engine().createObject("Gateway");
  Enterance& entrance = zone.addComponent<Enterance>();
  std::vector<platform::TweenRotation*> tweens;
};

TEST(Enterance, OnlyThePlayerOpensTheGatesAndIsLoggedAsOneWord) {
  struct Case {
    std::string tag;
    bool opens;
  };
  // The lower-case "player" shows that the tag is compared with case, and the empty tag that an
  // untagged visitor is ignored.
  for (const Case& c : {Case{"Player", true}, Case{"Enemy", false}, Case{"player", false}, Case{"", false}}) {
    SCOPED_TRACE(c.tag);
    GateWorld w;
    w.frames(1);
    // Drops whatever the start-up frame logged, so the comparison below sees the entry's line
    // alone.
    w.run_.log().clear();
    w.enter(w.visitor("Truck", c.tag));
    EXPECT_EQ(w.run_.log(), c.opens ? std::vector<std::string>{"playerTruck"} : std::vector<std::string>{});
    // 25 frames of 0.02 s are 0.5 s, half of the one-second turn, hence factor 0.5.
    w.frames(25);
    for (std::size_t g = 0; g < 2; ++g) EXPECT_NEAR(w.factor(g), c.opens ? 0.5f : 0.0f, 1e-4f) << g;
    // Now 55 frames, or 1.1 s, have passed since the entry, so the turn has ended and holds at 90
    // degrees.
    w.frames(30);
    for (std::size_t g = 0; g < 2; ++g) {
      EXPECT_NEAR(w.tweens[g]->transform().localEulerAngles().y, c.opens ? 90.0f : 0.0f, 1e-3f) << g;
    }
  }
}

TEST(Enterance, ThePlayerLeavingSwingsTheGatesBackFromWhereTheyAre) {
  GateWorld w;
  Object& car = w.visitor("Car", "Player");
  Object& enemy = w.visitor("Enemy", "Enemy");
  w.enter(car);
  w.frames(25);
  w.leave(enemy);
  // 25 + 5 frames of opening give 30/50 = 0.6, the value an uninterrupted swing has.
  w.frames(5);
  EXPECT_NEAR(w.factor(0), 0.6f, 1e-4f) << "an enemy leaving closes nothing";
  w.leave(car);
  // The swing back starts at 0.6 rather than at fully open: 10 frames take off 0.2 and leave 0.4.
  w.frames(10);
  EXPECT_NEAR(w.factor(0), 0.4f, 1e-4f);
  EXPECT_NEAR(w.factor(1), 0.4f, 1e-4f);
  // The remaining 0.4 needs 20 frames, so 30 are enough to reach 0, where the tween switches
  // itself off.
  w.frames(30);
  for (std::size_t g = 0; g < 2; ++g) {
    EXPECT_FLOAT_EQ(w.factor(g), 0.0f);
    EXPECT_NEAR(w.tweens[g]->transform().localEulerAngles().y, 0.0f, 1e-3f);
    EXPECT_FALSE(w.tweens[g]->enabled());
  }
}

TEST(Enterance, AGoneGateOrOneWithoutATweenIsPassedOver) {
  GateWorld w;
  // From here on tweens[0] belongs to a destroyed gate and must not be read; the test looks at
  // index 1 only.
  w.engine().destroy(*w.entrance.enterancegate[0]);
  w.frames(1);
  Object& bare = w.engine().createObject("Post");
  // The list now runs: a post without a tween, the destroyed gate, RightGate. Both odd entries
  // come before the good one, so stopping at either would leave RightGate at 0.
  w.entrance.enterancegate.insert(w.entrance.enterancegate.begin(), &bare);
  w.enter(w.visitor("Car", "Player"));
  w.frames(10);
  EXPECT_NEAR(w.factor(1), 0.2f, 1e-4f) << "the gate after them still opens";
}

TEST(Enterance, AVehicleDrivingThroughOpensTheGatesAndClosesThemBehindIt) {
  GateWorld w;
  Object& car = w.engine().createObject("Jeep");
  car.setTag("Player");
  car.transform().setPosition(Vec3(0, 0, -10));
  auto& rb = car.addComponent<platform::Rigidbody>();
  // Without gravity the jeep keeps to the straight line through the zone's middle.
  rb.useGravity = false;
  rb.setVelocity(Vec3(0, 0, 10));
  // With half a unit of jeep and two of zone, they touch while the jeep's middle is between z =
  // -2.5 and 2.5. At 0.2 units a frame that is roughly from frame 38 to frame 63, so by frame 50
  // the gates have turned for about 12 frames, a factor near 0.25.
  car.addComponent<platform::BoxCollider>().size = Vec3(1, 1, 1);

  w.run_.log().clear();
  w.frames(50);  // 1 s: the jeep's middle is at the zone's middle
  EXPECT_NEAR(car.transform().position().z, 0.0f, 0.5f);
  EXPECT_EQ(w.run_.log(), std::vector<std::string>{"playerJeep"});
  EXPECT_GT(w.factor(0), 0.1f) << "opening while the jeep is inside";
  EXPECT_TRUE(w.tweens[0]->isPlaying());
  // The jeep leaves after about 25 frames of opening, so closing takes about as many again; 150
  // frames leave ample room.
  w.frames(150);
  EXPECT_GT(car.transform().position().z, 10.0f);
  EXPECT_FLOAT_EQ(w.factor(0), 0.0f) << "closed again behind it";
  EXPECT_FLOAT_EQ(w.factor(1), 0.0f);
  // The log is unchanged since the entry: leaving closes the gates without writing a line.
  EXPECT_EQ(w.run_.log(), std::vector<std::string>{"playerJeep"});
}

}  // namespace
}  // namespace props::tests
