// The order in which the engine calls component hooks, seen through a recording Probe on each
// object: loading, the frame, enabling late, destruction and unloading, triggers and contacts.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

using Lines = std::vector<std::string>;

// A, B, C (a child of B, listed after it), D (its Probe disabled); at 50 fps one physics step a frame.
const nlohmann::json sceneOne = R"({"objects": [
  {"id": 1, "name": "A", "components": [{"type": "Probe"}]},
  {"id": 2, "name": "B", "components": [{"type": "Probe"}]},
  {"id": 3, "name": "C", "parent": 2, "components": [{"type": "Probe"}]},
  {"id": 4, "name": "D", "components": [{"type": "Probe", "enabled": false}]}
]})"_json;

// The names differ from those in sceneOne, so a recorded line shows by itself which scene it came
// from.
const nlohmann::json sceneTwo = R"({"objects": [
  {"id": 1, "name": "E", "components": [{"type": "Probe"}]},
  {"id": 2, "name": "F", "components": [{"type": "Probe"}]}
]})"_json;

// A line that is not there gives lines.size(), not an error, so callers that cut the record at the
// result first check it against the size. With several equal lines the first one counts.
std::size_t indexOf(const Lines& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The line at from is included. from may equal lines.size(), which gives an empty list, but must
// not go beyond it.
Lines tailAfter(const Lines& lines, std::size_t from) { return Lines(lines.begin() + from, lines.end()); }

TEST(HookOrderTest, ALoadCreatesAndEnablesInFileOrderThenStartsBeforeTheFirstStepAndFrame) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  // Create and enable come in pairs, object by object, instead of all creates followed by all
  // enables. D's Probe is disabled, so it gets only its create.
  EXPECT_EQ(h.hooks(), (Lines{"A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable", "D:create"}));
  h.hooks().clear();
  h.frames(1);
  // Within the frame the order turns round: one hook runs on all the objects before the next hook
  // starts. At 50 frames a second the single physics step gives exactly one physics line for each
  // enabled Probe.
  EXPECT_EQ(h.hooks(), (Lines{"A:start", "B:start", "C:start", "A:physics", "B:physics", "C:physics", "A:frame",
                              "B:frame", "C:frame", "A:late", "B:late", "C:late", "A:gui", "B:gui", "C:gui"}));
}

TEST(HookOrderTest, FileOrderHoldsWhenAChildIsListedBeforeItsParent) {
  EngineHarness h;
  ASSERT_TRUE(h.open("1", R"({"objects": [
    {"id": 3, "name": "Child", "parent": 2, "components": [{"type": "Probe"}]},
    {"id": 2, "name": "Parent", "components": [{"type": "Probe"}, {"type": "Probe", "enabled": false}]}
  ]})"_json));
  // Components on one object also go in list order, and the first is enabled before the second is
  // created. The last "Parent:create" is the second Probe, which is disabled and so has no enable
  // after it.
  EXPECT_EQ(h.hooks(), (Lines{"Child:create", "Child:enable", "Parent:create", "Parent:enable", "Parent:create"}));
}

TEST(HookOrderTest, ALoadDuringPlayEnablesEverythingBeforeAnyStartAndStartsBeforeAnyFrame) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  h.engine().scenes().addScene("2", sceneTwo);
  h.frames(1);
  h.engine().scenes().load("2");
  // The load is only asked for above. This frame still runs the old scene and swaps it at its end;
  // the next frame is the new scene's first.
  h.frames(1);
  h.frames(1);
  const Lines& lines = h.hooks();
  // Cutting at the first new line leaves out the old scene's frames and its unloading. What
  // remains is four lines from the load and ten from one frame.
  const std::size_t from = indexOf(lines, "E:create");
  ASSERT_LT(from, lines.size());
  EXPECT_EQ(tailAfter(lines, from),
            (Lines{"E:create", "E:enable", "F:create", "F:enable", "E:start", "F:start", "E:physics", "F:physics",
                   "E:frame", "F:frame", "E:late", "F:late", "E:gui", "F:gui"}));
}

TEST(HookOrderTest, ADisabledComponentIsCreatedButNotEnabledOrStartedUntilItIsEnabled) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  h.frames(3);
  for (const char* hook : {"D:enable", "D:start", "D:physics", "D:frame", "D:late", "D:gui"})
    EXPECT_EQ(h.count(hook), 0) << hook;

  Probe& d = *h.engine().findByName("D")->getComponent<Probe>();
  h.hooks().clear();
  d.setEnabled(true);
  // setEnabled calls onEnable at once, with no frame in between, while onStart waits for the next
  // frame.
  EXPECT_EQ(h.hooks(), (Lines{"D:enable"}));
  h.frames(1);
  const Lines& lines = h.hooks();
  EXPECT_EQ(h.count("D:start"), 1);
  EXPECT_LT(indexOf(lines, "D:start"), indexOf(lines, "D:physics"));
  EXPECT_LT(indexOf(lines, "D:physics"), indexOf(lines, "D:frame"));

  // Off and on again between frames still gives one disable and a second enable. The two frames
  // that follow would show a repeated start if there were one.
  d.setEnabled(false);
  d.setEnabled(true);
  h.frames(2);
  EXPECT_EQ(h.count("D:start"), 1) << "onStart runs once";
  EXPECT_EQ(h.count("D:disable"), 1);
  EXPECT_EQ(h.count("D:enable"), 2);
}

TEST(HookOrderTest, AComponentAddedMidFrameStartsOnTheNextFrameBeforeItsFirstStep) {
  EngineHarness h(50);
  Probe& a = h.probe("A");
  a.on["frame"] = [&](Probe& self) {
    // The counter lets only the first frame hook make the object; otherwise each later frame would
    // add another "Late".
    if (self.runs++ == 0) h.probe("Late");
  };
  h.frames(1);
  // Late is created and enabled inside A's frame hook, but gets neither late nor gui in that frame
  // although both come afterwards: a component that has not started is left out of the frame's
  // hooks.
  EXPECT_EQ(h.hooks(), (Lines{"A:create", "A:enable", "A:start", "A:physics", "A:frame", "Late:create",
                              "Late:enable", "A:late", "A:gui"}));
  h.hooks().clear();
  h.frames(1);
  EXPECT_EQ(h.hooks(), (Lines{"Late:start", "A:physics", "Late:physics", "A:frame", "Late:frame", "A:late", "Late:late",
                              "A:gui", "Late:gui"}));
}

TEST(HookOrderTest, DestructionDisablesAndDestroysTheObjectAndItsChildrenAtTheEndOfTheFrame) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  h.frames(1);
  h.hooks().clear();
  h.engine().destroy(*h.engine().findByName("B"));
  h.engine().destroy(*h.engine().findByName("D"));
  h.frames(1);
  const Lines& lines = h.hooks();
  // "C:gui" is the last line of the frame proper, as D's disabled Probe records nothing there.
  // What follows it is the end-of-frame destruction.
  const std::size_t end = indexOf(lines, "C:gui") + 1;
  ASSERT_LT(end, lines.size()) << "destroyed objects still get the whole frame";
  Lines tail = tailAfter(lines, end);
  for (const char* o : {"B", "C"})
    EXPECT_LT(indexOf(tail, std::string(o) + ":disable"), indexOf(tail, std::string(o) + ":destroy")) << o;
  // Only the order within one object is fixed, and the loop above has checked it. Sorting keeps
  // the test from depending on which object goes first. D was never enabled, so it has a destroy
  // without a disable.
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(tail, (Lines{"B:destroy", "B:disable", "C:destroy", "C:disable", "D:destroy"}));
  h.hooks().clear();
  h.frames(1);
  EXPECT_EQ(h.hooks(), (Lines{"A:physics", "A:frame", "A:late", "A:gui"}));
}

TEST(HookOrderTest, AnUnloadDisablesAndDestroysEveryOldObjectBeforeTheNewSceneIsCreated) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  h.engine().scenes().addScene("2", sceneTwo);
  h.frames(1);
  h.hooks().clear();
  h.engine().scenes().load("2");
  h.frames(1);
  Lines tail = tailAfter(h.hooks(), indexOf(h.hooks(), "C:gui") + 1);
  // The new scene makes exactly four lines, and they must be the last. They are copied out before
  // tail is shortened, leaving the seven lines of the old scene, which may come in any order
  // between objects.
  const Lines created(tail.end() - 4, tail.end());
  EXPECT_EQ(created, (Lines{"E:create", "E:enable", "F:create", "F:enable"}));
  tail.resize(tail.size() - 4);
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(tail, (Lines{"A:destroy", "A:disable", "B:destroy", "B:disable", "C:destroy", "C:disable", "D:destroy"}));
}

TEST(HookOrderTest, TriggersAndContactsReachDisabledComponentsButNotInactiveObjects) {
  EngineHarness h(50);
  ASSERT_TRUE(h.open("1", sceneOne));
  h.frames(1);
  Engine& e = h.engine();
  Object& a = *e.findByName("A");
  Object& d = *e.findByName("D");
  h.hooks().clear();
  // The first object is the one that hears the event and the second is the other party, so the
  // lines carry D's name followed by A's. Delivery is direct and needs no physics step.
  e.deliverTrigger(TriggerPhase::Enter, d, a);
  e.deliverTrigger(TriggerPhase::Stay, d, a);
  e.deliverTrigger(TriggerPhase::Exit, d, a);
  Collision hit;
  hit.other = &a;
  e.deliverContact(d, hit);
  EXPECT_EQ(h.hooks(), (Lines{"D:triggerEnter A", "D:triggerStay A", "D:triggerExit A", "D:contact A"}));

  h.hooks().clear();
  e.findByName("B")->setActive(false);  // C is inactive through its parent
  Object& c = *e.findByNameIncludingInactive("B/C");
  // Deactivating B has just recorded disable lines for B and C; they must go before the check for
  // an empty record.
  h.hooks().clear();
  for (Object* self : {e.findByNameIncludingInactive("B"), &c}) {
    e.deliverTrigger(TriggerPhase::Enter, *self, a);
    e.deliverContact(*self, hit);
  }
  EXPECT_EQ(h.hooks(), Lines{});
}

TEST(HookOrderTest, AnObjectDeactivatedByATriggerOrContactHookHearsNoMoreOfIt) {
  EngineHarness h;
  Engine& e = h.engine();
  Probe& first = h.probe("Self");
  // The second Probe on the same object has no callbacks of its own. It would record the same
  // event if delivery went on after the first Probe switched the object off.
  first.object().addComponent<Probe>();
  Object& other = e.createObject("Other");
  first.on["triggerEnter Other"] = [](Probe& p) { p.object().setActive(false); };
  first.on["contact Other"] = [](Probe& p) { p.object().setActive(false); };
  h.hooks().clear();
  e.deliverTrigger(TriggerPhase::Enter, first.object(), other);
  // The object must be active again for the contact to reach it. This accounts for the two enable
  // lines, one for each Probe.
  first.object().setActive(true);
  Collision hit;
  hit.other = &other;
  e.deliverContact(first.object(), hit);
  // Each event is recorded once though two Probes sit on the object, while disable and enable come
  // in twos. No start lines appear because no frame runs.
  EXPECT_EQ(h.hooks(), (Lines{"Self:triggerEnter Other", "Self:disable", "Self:disable", "Self:enable", "Self:enable",
                              "Self:contact Other", "Self:disable", "Self:disable"}));
}

}  // namespace
}  // namespace platform::tests
