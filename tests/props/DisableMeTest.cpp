// A prop that removes itself a set time after each showing: deactivated or destroyed, re-armed by
// every enabling, on scaled game time.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "props/DisableMe.h"

namespace props::tests {
namespace {

using platform::Object;

/// An engine over every game type at 10 frames a second, so a second is ten frames exactly.
struct DisableWorld {
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }

  /// A pooled prop with a DisableMe of `seconds` that destroys or deactivates it.
  DisableMe& prop(bool destroy, float seconds) {
    Object& o = engine().createObject("Smoke");
    auto& d = o.addComponent<DisableMe>();
    d.destroy = destroy;
    d.time = seconds;
    // Added to an active object, the component was enabled before its fields were set; the pool
    // shows the prop afresh, as the game does.
    o.setActive(false);
    o.setActive(true);
    return d;
  }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 10}};
};

struct RemovalCase {
  bool destroy;
  bool activeAfter;
  bool aliveAfter;
};

TEST(DisableMe, TheObjectIsRemovedTimeSecondsAfterItIsEnabled) {
  for (const RemovalCase& c : {RemovalCase{false, false, true}, RemovalCase{true, true, false}}) {
    SCOPED_TRACE(c.destroy ? "destroy" : "deactivate");
    DisableWorld w;
    platform::Ref<Object> smoke = &w.prop(c.destroy, 1.5f).object();
    w.frames(14);
    ASSERT_TRUE(smoke);
    EXPECT_TRUE(smoke->activeSelf()) << "1.4 s: still shown";
    w.frames(1);
    EXPECT_EQ(static_cast<bool>(smoke), c.aliveAfter) << "1.5 s";
    if (smoke) {
      EXPECT_EQ(smoke->activeSelf(), c.activeAfter);
    }
  }
}

TEST(DisableMe, EnabledDisabledAndEnabledAgainIsRemovedTimeAfterTheLastEnabling) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    DisableWorld w;
    platform::Ref<Object> smoke = &w.prop(destroy, 1.0f).object();
    w.frames(6);
    smoke->setActive(false);  // hidden at 0.6 s: the pending run ends with it
    w.frames(2);
    smoke->setActive(true);  // shown again at 0.8 s
    w.frames(9);
    ASSERT_TRUE(smoke) << "1.7 s: the first showing's second is over, but it no longer counts";
    EXPECT_TRUE(smoke->activeSelf());
    w.frames(1);
    if (destroy) {
      EXPECT_FALSE(smoke) << "1.8 s: one second after the last showing";
    } else {
      EXPECT_FALSE(smoke->activeSelf()) << "1.8 s: one second after the last showing";
    }
  }
}

TEST(DisableMe, ADeactivatedPropIsRemovedAgainAtEachShowing) {
  DisableWorld w;
  Object& smoke = w.prop(false, 0.5f).object();
  for (int showing = 0; showing < 3; ++showing) {
    SCOPED_TRACE(showing);
    w.frames(5);
    EXPECT_FALSE(smoke.activeSelf());
    w.frames(3);
    smoke.setActive(true);
    w.frames(1);
    EXPECT_TRUE(smoke.activeSelf());
  }
}

TEST(DisableMe, TheDelayRunsOnScaledTimeAndStandsStillWhileThePauseLasts) {
  DisableWorld w;
  Object& smoke = w.prop(false, 1.0f).object();
  w.frames(5);
  w.engine().time().setTimeScale(0);
  w.frames(30);
  EXPECT_TRUE(smoke.activeSelf()) << "three paused seconds do not count";
  w.engine().time().setTimeScale(1);
  w.frames(4);
  EXPECT_TRUE(smoke.activeSelf());
  w.frames(1);
  EXPECT_FALSE(smoke.activeSelf());
}

TEST(DisableMe, APropLoadedWithItsSceneIsRemovedAfterTheDelay) {
  DisableWorld w;
  w.engine().scenes().addScene("1", nlohmann::json::parse(R"({"objects": [
      {"id": 1, "name": "Hint", "components": [{"type": "DisableMe", "destroy": true, "time": 2}]},
      {"id": 2, "name": "Keeper"}]})"));
  ASSERT_TRUE(w.engine().openFirstScene("1"));
  const DisableMe* d = w.engine().findByType<DisableMe>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->destroy);
  EXPECT_FLOAT_EQ(d->time, 2.0f);
  w.frames(19);
  EXPECT_NE(w.engine().findByName("Hint"), nullptr);
  w.frames(1);
  EXPECT_EQ(w.engine().findByName("Hint"), nullptr);
  EXPECT_NE(w.engine().findByName("Keeper"), nullptr);
}

}  // namespace
}  // namespace props::tests
