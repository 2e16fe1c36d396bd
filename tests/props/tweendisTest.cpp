// The two settings-only tween companions: TweenController and tweendis, read from scene data; the
// only behaviour is tweendis's wait when something starts it by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Scheduler.h"
#include "props/TweenController.h"
#include "props/tweendis.h"

namespace props::tests {
namespace {

struct CompanionWorld {
  CompanionWorld() {
    run.engine().scenes().addScene("Menu", nlohmann::json::parse(R"({"objects": [
      {"id": 1, "name": "Title", "components": [
        {"type": "TweenController", "isForward": true},
        {"type": "tweendis", "distime": 0.5}]}]})"));
    // When the scene fails to open, both component pointers stay null, so each test asserts ok
    // before it uses them.
    ok = run.engine().openFirstScene("Menu");
    if (!ok) return;
    platform::Object* title = run.engine().findByName("Title");
    controller = title->getComponent<TweenController>();
    dis = title->getComponent<tweendis>();
  }
  std::size_t sequences() { return run.engine().scheduler().sequenceCount(); }

  // Declared first in the struct because the constructor and sequences() both reach the engine
  // through it; a frame is 0.02 s.
  platform::tests::TestEngine run{{.types = &app::gameTypes(), .fps = 50}};
  bool ok = false;
  TweenController* controller = nullptr;
  tweendis* dis = nullptr;
};

TEST(tweendis, TheSettingsComeFromTheSceneAndNothingRunsOnItsOwn) {
  CompanionWorld w;
  ASSERT_TRUE(w.ok);
  ASSERT_NE(w.controller, nullptr);
  ASSERT_NE(w.dis, nullptr);
  EXPECT_TRUE(w.controller->isForward);
  EXPECT_FLOAT_EQ(w.dis->distime, 0.5f);
  // 30 frames are 0.6 s, longer than the 0.5 s of distime, so a wait started at load would have
  // had time to finish; the empty log also rules out any message.
  w.run.frames(30);
  EXPECT_EQ(w.sequences(), 0u) << "nothing starts TweenDis";
  EXPECT_TRUE(w.run.log().empty());
}

TEST(tweendis, TweenDisStartedByNameWaitsDistimeOfScaledTime) {
  CompanionWorld w;
  ASSERT_TRUE(w.ok);
  ASSERT_TRUE(w.dis->startSequence("TweenDis"));
  EXPECT_EQ(w.sequences(), 1u);
  w.run.engine().time().setTimeScale(0.0);
  // 50 frames would be a full second, twice the wait, if the sequence counted unscaled time.
  w.run.frames(50);
  EXPECT_EQ(w.sequences(), 1u) << "stands still while game time is stopped";
  w.run.engine().time().setTimeScale(1.0);
  // 23 frames make 0.46 s, just short of 0.5; the 4 frames after them reach 0.54 s. The gap leaves
  // room for the exact frame on which the wait ends.
  w.run.frames(23);
  EXPECT_EQ(w.sequences(), 1u);
  w.run.frames(4);
  EXPECT_EQ(w.sequences(), 0u);
}

}  // namespace
}  // namespace props::tests
