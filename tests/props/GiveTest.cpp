// The trigger prop that fires its editor-bound event on every entry of the player's vehicle.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Collision.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "props/Give.h"

namespace props::tests {
namespace {

using Json = nlohmann::json;
using platform::Object;
using platform::Vec3;

/// A listener for the event: each operation notes its name.
class GiveListener : public platform::Component {
public:
  // Kept in the order of calling, so a test can check the sequence as well as the number of calls.
  std::vector<std::string> calls;
  void First() { calls.push_back("First"); }
  void Second() { calls.push_back("Second"); }
  // Registers the operations under the names that a scene's "op" entries use, which is how the
  // event in the JSON below finds these functions.
  static void reflect(platform::TypeBuilder<GiveListener>& t) {
    t.op("First", &GiveListener::First).op("Second", &GiveListener::Second);
  }
};

// The game's types plus GiveListener, which the scene needs in order to create its listener by
// name. The registry is built on the first call and never deleted, so the pointer each engine gets
// stays valid for the whole run.
const platform::TypeRegistry& types() {
  static const platform::TypeRegistry* registry = [] {
    auto* t = new platform::TypeRegistry();
    app::registerAll(*t);
    t->add<GiveListener>("GiveListener");
    return t;
  }();
  return *registry;
}

/// A scene at 50 frames a second: a 4 x 4 x 4 trigger at the origin whose Give calls Second, then
/// First, of a listener.
struct GiveWorld {
  GiveWorld() {
    // Second is bound before First, the reverse of their registration, so the recorded calls can
    // only match if the event follows the order of its bindings.
    engine().scenes().addScene("1", Json::parse(R"({"objects": [
        {"id": 1, "name": "Listener", "components": [{"type": "GiveListener"}]},
        {"id": 2, "name": "Pickup", "components": [
          {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
          {"type": "Give", "OnTrg": [{"target": 1, "type": "GiveListener", "op": "Second"},
                                     {"target": 1, "type": "GiveListener", "op": "First"}]}]}]})"));
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load is only
    // recorded here.
    EXPECT_TRUE(engine().openFirstScene("1"));
    listener = engine().findByType<GiveListener>();
    zone = engine().findByName("Pickup");
    // Removes anything logged while loading, so that tests compare only the lines of their own
    // entries.
    run_.log().clear();
  }

  platform::Engine& engine() { return run_.engine(); }
  std::vector<std::string>& log() { return run_.log(); }
  // Each call creates a fresh visitor and delivers the entry directly, without a physics step.
  void enter(const std::string& tag) {
    Object& o = engine().createObject("Visitor");
    o.setTag(tag);
    engine().deliverTrigger(platform::TriggerPhase::Enter, *zone, o);
  }

  platform::tests::TestEngine run_{{.types = &types(), .fps = 50}};
  GiveListener* listener = nullptr;
  Object* zone = nullptr;
};

TEST(Give, ThePlayerEnteringLogsPlayerAndCallsTheBoundOperationsInOrder) {
  struct Case {
    std::string tag;
    bool fires;
  };
  // "PLAYER" shows that case matters in the tag. Every case builds its own world, so calls and log
  // start empty.
  for (const Case& c : {Case{"Player", true}, Case{"Enemy", false}, Case{"CompleteTag", false}, Case{"PLAYER", false}}) {
    SCOPED_TRACE(c.tag);
    GiveWorld w;
    ASSERT_NE(w.listener, nullptr);
    w.enter(c.tag);
    EXPECT_EQ(w.log(), c.fires ? std::vector<std::string>{"Player"} : std::vector<std::string>{});
    // An entry by another tag must leave both traces empty: no log line and no bound operation.
    const std::vector<std::string> expected = c.fires ? std::vector<std::string>{"Second", "First"} : std::vector<std::string>{};
    EXPECT_EQ(w.listener->calls, expected);
  }
}

TEST(Give, EveryEntryFiresTheEventAgainAndLeavingFiresNothing) {
  GiveWorld w;
  Object& car = w.engine().createObject("Car");
  car.setTag("Player");
  w.engine().deliverTrigger(platform::TriggerPhase::Enter, *w.zone, car);
  // Of the four deliveries only the two Enter phases count, giving two calls and one log line
  // each. The same car fires again on its second entry, so the prop keeps no memory of who has
  // been in.
  w.engine().deliverTrigger(platform::TriggerPhase::Stay, *w.zone, car);
  w.engine().deliverTrigger(platform::TriggerPhase::Exit, *w.zone, car);
  w.engine().deliverTrigger(platform::TriggerPhase::Enter, *w.zone, car);
  EXPECT_EQ(w.listener->calls, (std::vector<std::string>{"Second", "First", "Second", "First"}));
  EXPECT_EQ(w.log(), (std::vector<std::string>{"Player", "Player"}));
}

TEST(Give, ASwitchedOffGiveStillFiresBecauseTriggersReachItAnyway) {
  GiveWorld w;
  // Disabling the component does not stop the delivery of trigger entries to it, so code that
  // wants the prop silent cannot rely on setEnabled(false).
  w.zone->getComponent<Give>()->setEnabled(false);
  w.enter("Player");
  // Two calls are one firing: Second and First.
  EXPECT_EQ(w.listener->calls.size(), 2u);
}

TEST(Give, DrivingIntoTheTriggerTwiceFiresTheEventTwice) {
  GiveWorld w;
  Object& car = w.engine().createObject("Car");
  car.setTag("Player");
  car.transform().setPosition(Vec3(0, 0, -10));
  auto& rb = car.addComponent<platform::Rigidbody>();
  // Gravity would pull the car off the line through the zone during the eight seconds of driving.
  rb.useGravity = false;
  rb.setVelocity(Vec3(0, 0, 10));
  car.addComponent<platform::BoxCollider>().size = Vec3(1, 1, 1);
  // 200 frames are 4 s, which takes the car from z = -10 to about 30. It overlaps the zone for
  // about 25 of those frames, yet the event fires once, because only the entry counts.
  w.run_.frames(200);  // through and out the far side
  ASSERT_GT(car.transform().position().z, 5.0f);
  EXPECT_EQ(w.listener->calls.size(), 2u);
  rb.setVelocity(Vec3(0, 0, -10));  // back the other way
  // The same 4 s bring it back from about 30 to -10, through the zone from the other side, for the
  // second entry.
  w.run_.frames(200);
  ASSERT_LT(car.transform().position().z, -5.0f);
  EXPECT_EQ(w.listener->calls, (std::vector<std::string>{"Second", "First", "Second", "First"}));
  EXPECT_EQ(w.log(), (std::vector<std::string>{"Player", "Player"}));
}

}  // namespace
}  // namespace props::tests
