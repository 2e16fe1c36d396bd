// Editor-bound events: bindings read from a scene and called in order, targets that are gone,
// argument conversion, the object binding "Object"/"SetActive" and bindings that start a named
// sequence.
#include "platform/core/Event.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

using Lines = std::vector<std::string>;

// Each test starts from a freshly opened scene, with one frame run and the record emptied, so what
// it reads back comes from its own calls. The raw pointers stay good only while the scene's
// objects live, so a test that destroys one must not use its pointer after the next frame.
class EventTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.open("1", R"({"objects": [
      {"id": 1, "name": "Caller", "components": [{"type": "Probe", "onFire": [
        {"target": 2, "type": "Probe", "op": "Add", "arg": 3},
        {"target": 3, "type": "Probe", "op": "Fire"},
        {"target": 2, "type": "Probe", "op": "Scale", "arg": 2},
        {"target": 4, "type": "Object", "op": "SetActive", "arg": false},
        {"target": null, "type": "Probe", "op": "Fire"},
        {"target": 2, "type": "Probe", "op": "Fire"}
      ]}]},
      {"id": 2, "name": "B", "components": [{"type": "Probe"}]},
      {"id": 3, "name": "C", "components": [{"type": "Probe"}]},
      {"id": 4, "name": "D"}
    ]})"_json));
    caller = h.engine().findByName("Caller")->getComponent<Probe>();
    b = h.engine().findByName("B")->getComponent<Probe>();
    d = h.engine().findByName("D");
    h.frames(1);
    h.hooks().clear();
  }
  // Filters by substring, so "B:Add 3" passes with its argument while frame, enable and disable
  // lines drop out. SetActive on D leaves nothing here, since D has no Probe to record it; tests
  // check d->activeSelf() instead.
  Lines calls() {
    Lines out;
    for (const auto& line : h.hooks())
      if (line.find(":Add") != std::string::npos || line.find(":Fire") != std::string::npos ||
          line.find(":Scale") != std::string::npos)
        out.push_back(line);
    return out;
  }
  EngineHarness h;
  Probe* caller = nullptr;
  Probe* b = nullptr;
  Object* d = nullptr;
};

TEST_F(EventTest, CallsTheBindingsInListOrderWithConvertedArguments) {
  // The binding with a null target is kept in the list when the scene is read and passed over only
  // at the call. Six bindings therefore give four lines: the null one and SetActive add none.
  ASSERT_EQ(caller->onFire.bindings.size(), 6u);
  caller->onFire.invoke();
  EXPECT_EQ(calls(), (Lines{"B:Add 3", "C:Fire", "B:Scale", "B:Fire"}));
  EXPECT_EQ(b->counter, 3);
  EXPECT_EQ(b->speed, 2.0f) << "an int argument reaches a float parameter";
  EXPECT_FALSE(d->activeSelf());
  EXPECT_EQ(h.log(), Lines{}) << "a binding without a target is skipped quietly";
}

TEST_F(EventTest, AnObjectArgumentIsReadAsAReferenceAndMayBeLeftOut) {
  ASSERT_TRUE(h.open("2", R"({"objects": [
    {"id": 1, "name": "Caller", "components": [{"type": "Probe", "onFire": [
      {"target": 2, "type": "Probe", "op": "Aim", "arg": {"ref": 3}},
      {"target": 2, "type": "Probe", "op": "Aim"},
      {"target": 2, "type": "Probe", "op": "Aim", "arg": {"ref": null}}
    ]}]},
    {"id": 2, "name": "Gun", "components": [{"type": "Probe"}]},
    {"id": 3, "name": "Target"}
  ]})"_json));
  // This test compares the whole record, because calls() would drop the Aim lines. The record must
  // therefore be emptied right before the call.
  h.hooks().clear();
  // Caller is looked up again because the fixture's pointer was taken from scene 1.
  h.engine().findByName("Caller")->getComponent<Probe>()->onFire.invoke();
  EXPECT_EQ(h.hooks(), (Lines{"Gun:Aim Target", "Gun:Aim none", "Gun:Aim none"}));
}

TEST_F(EventTest, SkipsABindingWhoseTargetHasBeenDestroyed) {
  h.engine().destroy(*h.engine().findByName("C"));
  // Destruction takes effect at the end of a frame; without this one C would still exist and
  // "C:Fire" would be recorded.
  h.frames(1);
  h.hooks().clear();
  caller->onFire.invoke();
  EXPECT_EQ(calls(), (Lines{"B:Add 3", "B:Scale", "B:Fire"}));
  EXPECT_EQ(h.log(), Lines{});
}

TEST_F(EventTest, BindingsMadeInCodeConvertArgumentsWhenCalled) {
  Event e;
  e.bindings.push_back({&b->object(), "Probe", "Scale", Arg{5}});
  e.bindings.push_back({d, "Object", "SetActive", Arg{false}});
  // Bindings run in list order, so false followed by true leaves D active; the other way round it
  // would end inactive.
  e.bindings.push_back({d, "Object", "SetActive", Arg{true}});
  e.invoke();
  EXPECT_EQ(b->speed, 5.0f);
  EXPECT_TRUE(d->activeSelf());
}

TEST_F(EventTest, ABindingToATypeTheTargetLacksIsSkippedWithALogLine) {
  Event e;
  // D has no components at all, so Probe.Fire has nothing to run on. The second binding shows that
  // the call carries on after such a miss.
  e.bindings.push_back({d, "Probe", "Fire", {}});
  e.bindings.push_back({&b->object(), "Probe", "Fire", {}});
  e.invoke();
  EXPECT_EQ(calls(), Lines{"B:Fire"});
  EXPECT_TRUE(h.logged({"\"D\"", "Probe.Fire"}));
}

TEST_F(EventTest, BindingsAddedDuringACallWaitForTheNextCall) {
  Event e;
  e.bindings.push_back({&b->object(), "Probe", "Fire", {}});
  // The push_back happens while invoke() is working through the same vector and may move its
  // storage, so invoke() must not depend on references or iterators into it across a callback.
  b->on["Fire"] = [&e](Probe& self) { e.bindings.push_back({&self.object(), "Probe", "Add", Arg{1}}); };
  e.invoke();
  EXPECT_EQ(calls(), Lines{"B:Fire"});
  // Without this the second call would append yet another binding. The record is not emptied in
  // between, so the last check sees one line from the first call and two from the second.
  b->on.clear();
  e.invoke();
  EXPECT_EQ(calls(), (Lines{"B:Fire", "B:Fire", "B:Add 1"}));
}

TEST_F(EventTest, ACallbackMayDestroyOrDeactivateALaterTarget) {
  Event e;
  e.bindings.push_back({&b->object(), "Probe", "Fire", {}});
  e.bindings.push_back({d, "Object", "SetActive", Arg{false}});
  e.bindings.push_back({&b->object(), "Probe", "Add", Arg{1}});
  // B asks for its own destruction in the first binding, and the third binding still reaches it in
  // the same call.
  b->on["Fire"] = [](Probe& self) { self.engine().destroy(self.object()); };
  e.invoke();
  EXPECT_EQ(calls(), (Lines{"B:Fire", "B:Add 1"})) << "a target asked to be destroyed lives to the end of the frame";
  h.frames(1);
  // B is gone by now, so both of its bindings are skipped and the two earlier lines stay the only
  // ones. Only d may be used from here on, as b no longer points to a live Probe.
  e.invoke();
  EXPECT_EQ(calls(), (Lines{"B:Fire", "B:Add 1"}));
  EXPECT_FALSE(d->activeSelf());
}

// The scene starts a component's sequence by name through a binding, with the binding's argument;
// a name that is neither an operation nor a sequence refuses the scene.
TEST(EventSequenceTest, ABindingThatNamesASequenceStartsItAndAnUnknownNameRefusesTheScene) {
  EngineHarness h;
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 1, "name": "Caller", "components": [{"type": "Probe", "onFire": [
      {"target": 2, "type": "Probe", "op": "Wait", "arg": 0.5}, {"target": 2, "type": "Probe", "op": "Fire"}]}]},
    {"id": 2, "name": "B", "components": [{"type": "Probe"}]}
  ]})"_json));
  Probe* caller = h.engine().findByName("Caller")->getComponent<Probe>();
  h.frames(1);
  h.hooks().clear();
  caller->onFire.invoke();
  auto has = [&](const std::string& line) { return std::find(h.hooks().begin(), h.hooks().end(), line) != h.hooks().end(); };
  // No frame has run since invoke(), so the sequence runs up to its wait inside the call itself.
  EXPECT_TRUE(has("B:Wait begin"));
  EXPECT_TRUE(has("B:Fire")) << "the call goes on to the next binding while the sequence waits";
  h.frames(24);  // 0.4 s at the harness's 60 frames a second
  EXPECT_FALSE(has("B:Wait end"));
  // That makes 36 frames, or 0.6 s, against a wait of 0.5 s. The two checks sit 0.1 s either side
  // of the end, so neither hangs on the exact frame.
  h.frames(12);
  EXPECT_TRUE(has("B:Wait end")) << "it waited the binding's half second";

  EngineHarness refused;
  // The target and the type are both valid here, so the unknown name is the only ground for
  // refusing the scene.
  EXPECT_FALSE(refused.open("1", R"({"objects": [
    {"id": 1, "name": "Caller", "components": [{"type": "Probe", "onFire": [{"target": 1, "type": "Probe", "op": "Nope"}]}]}
  ]})"_json));
  EXPECT_TRUE(refused.logged({"no operation or sequence", "Nope"}));
}

}  // namespace
}  // namespace platform::tests
