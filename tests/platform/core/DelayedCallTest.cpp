// Delayed calls (`invoke("Op", seconds)`): scaled time, what they survive and what ends them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

TEST(DelayedCallTest, FiresOnceAfterScaledSecondsAndWaitsWhileTheGameIsStopped) {
  EngineHarness h(60);
  Probe& p = h.probe("P");
  h.frames(1);
  p.invoke("Fire", 1.0);
  EXPECT_TRUE(p.isInvoking("Fire"));
  // The second is made of 30 + 29 + 1 running frames. The 100 stopped ones in between add nothing
  // to it.
  h.frames(30);
  h.engine().time().setTimeScale(0);
  h.frames(100);
  h.engine().time().setTimeScale(1);
  h.frames(29);
  EXPECT_EQ(h.count("P:Fire"), 0);
  h.frames(1);
  EXPECT_EQ(h.count("P:Fire"), 1);
  // Without a name this asks about pending calls of any operation.
  EXPECT_FALSE(p.isInvoking());
  // Two more seconds show that the call does not repeat.
  h.frames(120);
  EXPECT_EQ(h.count("P:Fire"), 1);
}

TEST(DelayedCallTest, CallsDueInOneFrameGoInTheOrderTheyWereMadeAndCancelledOnesNever) {
  EngineHarness h;  // 60 frames a second
  Probe& a = h.probe("A");
  Probe& b = h.probe("B");
  Probe& c = h.probe("C");
  h.frames(1);
  // Made at 1/60 s, all three end between frame 30 (0.5 s) and frame 31.
  a.invoke("Fire", 0.499);
  b.invoke("Fire", 0.49);  // ends earlier, but was made later
  c.invoke("Fire", 0.495);
  c.cancelInvoke("Fire");
  EXPECT_FALSE(c.isInvoking());
  EXPECT_TRUE(b.isInvoking("Fire"));
  // This reaches frame 30 at 0.5 s. The calls were made at 0.0167 s, so A is due at 0.5157 s and B
  // at 0.5067 s. Both fall before frame 31 at 0.5167 s, where A goes first because it was made
  // first.
  h.frames(29);
  EXPECT_TRUE(h.hooksNamed("Fire").empty());
  h.frames(1);
  EXPECT_EQ(h.hooksNamed("Fire"), (std::vector<std::string>{"A:Fire", "B:Fire"}));
}

TEST(DelayedCallTest, AZeroDelayFiresOnTheNextFrame) {
  EngineHarness h;
  Probe& p = h.probe("P");
  p.on["frame"] = [](Probe& self) {
    // The counter limits this to the first frame; otherwise each frame would add another call.
    if (self.runs++ == 0) self.invoke("Fire", 0);
  };
  h.frames(1);
  EXPECT_EQ(h.count("P:Fire"), 0);
  h.frames(1);
  EXPECT_EQ(h.count("P:Fire"), 1);
}

struct SurviveCase {
  const char* name;
  friend void PrintTo(const SurviveCase& c, std::ostream* os) { *os << c.name; }
  // Runs after frame 1, while the call still has almost half a second to go.
  std::function<void(Probe&)> act;
  bool fires;
};

class DelayedCallLifeTest : public ::testing::TestWithParam<SurviveCase> {};

TEST_P(DelayedCallLifeTest, SurvivesDisablingAndDeactivationAndEndsWithTheObject) {
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  Probe& p = h.probe("P", &parent);
  p.invoke("Fire", 0.5);
  h.frames(1);
  GetParam().act(p);
  // 60 frames go well past the deadline, so a count of 0 means the call was dropped and not merely
  // late.
  h.frames(60);
  EXPECT_EQ(h.count("P:Fire"), GetParam().fires ? 1 : 0);
}

// Disabling or deactivating, even through the parent, leaves the call running. Destroying the
// component, its object or the parent ends it, and cancelling matches by name, so cancelling "Add"
// leaves "Fire" pending.
INSTANTIATE_TEST_SUITE_P(
    Acts, DelayedCallLifeTest,
    ::testing::Values(SurviveCase{"Nothing", [](Probe&) {}, true},
                      SurviveCase{"DisablingTheComponent", [](Probe& p) { p.setEnabled(false); }, true},
                      SurviveCase{"DeactivatingTheObject", [](Probe& p) { p.object().setActive(false); }, true},
                      SurviveCase{"DeactivatingTheParent",
                                  [](Probe& p) { p.object().parent()->setActive(false); }, true},
                      SurviveCase{"DestroyingTheObject", [](Probe& p) { p.engine().destroy(p.object()); }, false},
                      SurviveCase{"DestroyingTheParent",
                                  [](Probe& p) { p.engine().destroy(*p.object().parent()); }, false},
                      SurviveCase{"DestroyingTheComponent", [](Probe& p) { p.engine().destroy(p); }, false},
                      SurviveCase{"CancellingIt", [](Probe& p) { p.cancelInvoke("Fire"); }, false},
                      SurviveCase{"CancellingAll", [](Probe& p) { p.cancelInvoke(); }, false},
                      SurviveCase{"CancellingAnother", [](Probe& p) { p.cancelInvoke("Add"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DelayedCallTest, CancelInvokeLeavesOtherComponentsCallsAlone) {
  EngineHarness h;
  Probe& a = h.probe("A");
  Probe& b = h.probe("B");
  a.invoke("Fire", 0.1);
  a.invoke("Fire", 0.2);
  b.invoke("Fire", 0.1);
  // Removes both pending calls of that name on A, not just the first, while B's call of the same
  // name stays.
  a.cancelInvoke("Fire");
  EXPECT_FALSE(a.isInvoking("Fire"));
  EXPECT_TRUE(b.isInvoking("Fire"));
  // Half a second is past the longest delay of 0.2 s, so a call of A that was still pending would
  // show up in the list.
  h.frames(30);
  EXPECT_EQ(h.hooksNamed("Fire"), (std::vector<std::string>{"B:Fire"}));
}

TEST(DelayedCallTest, ACallMayInvokeItselfAgain) {
  EngineHarness h;
  Probe& p = h.probe("P");
  // The new call is made while the old one is still running, so the list of pending calls has to
  // cope with growing at that moment.
  p.on["Fire"] = [](Probe& self) { self.invoke("Fire", 0.5); };
  p.invoke("Fire", 0.5);
  h.frames(120);
  // 120 frames are 2 s, with calls at 0.5, 1.0, 1.5 and 2.0 s. The fourth falls on the very last
  // frame.
  EXPECT_EQ(h.count("P:Fire"), 4);
}

TEST(DelayedCallTest, OnlyParameterlessRegisteredOperationsCanBeInvoked) {
  EngineHarness h;
  Probe& p = h.probe("P");
  p.invoke("Add", 0.1);
  p.invoke("Nope", 0.1);
  // Both are turned down at once, without waiting for the delay: nothing is pending although no
  // frame has run, and the log names the object and the operation.
  EXPECT_FALSE(p.isInvoking());
  EXPECT_TRUE(h.logged({"\"P\"", "Probe.Add"}));
  EXPECT_TRUE(h.logged({"\"P\"", "Probe.Nope"}));
}

}  // namespace
}  // namespace platform::tests
