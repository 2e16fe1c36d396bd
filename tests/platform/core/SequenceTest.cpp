// Timed sequences hosted by components: where they run, what ends them, and that a sequence may
// switch off or destroy its own host.
#include "platform/core/Sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/EngineHarness.h"

namespace platform::tests {
namespace {

// Starts coroutine sequences on probe components, steps the harness a set number of frames, and
// checks from counters, the hook log and the scheduler's count how far the sequences got.
// countFrames is the usual gauge: it counts once when started and once at each resumption, so n is
// 1 plus the frames in which it was resumed. The parameterized tests apply one cause of ending,
// from outside or from inside a running step, and then try to undo it. Counters are taken by
// reference, so they must outlive the last resumption.
Sequence countFrames(int& n) {
  for (;;) {
    ++n;
    co_await nextFrame();
  }
}

TEST(SequenceTest, RunsAtOnceUpToItsFirstWait) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  int n = 0;
  host.startSequence(countFrames(n), "count");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), 1u);
  h.frames(3);
  EXPECT_EQ(n, 4);
}

TEST(SequenceTest, IsResumedAfterOnFrameAndBeforeOnLateFrame) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  // One frame goes by first, so that the host's first-frame hooks are over and the log below shows
  // a plain frame.
  h.frames(1);
  int n = 0;
  host.startSequence(countFrames(n), "count");
  // Both callbacks log n as it stands at that moment. The start made it 1, so 1 here and 2 in the
  // late hook place the resumption between the two.
  host.on["frame"] = [&](Probe&) { h.hooks().push_back("n=" + std::to_string(n)); };
  host.on["late"] = [&](Probe&) { h.hooks().push_back("n=" + std::to_string(n)); };
  h.hooks().clear();
  h.frames(1);
  EXPECT_EQ(h.hooks(), (std::vector<std::string>{"Host:physics", "Host:frame", "n=1", "Host:late", "n=2", "Host:gui"}));
}

// What happens to a running sequence, and whether undoing it brings the sequence back.
struct EndCase {
  const char* name;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Object& host, Object& parent)> apply;
  std::function<void(Object& host, Object& parent)> undo;
  // True if apply ends the sequence for good, false if it should run on through both apply and
  // undo.
  bool ends;
};

class SequenceEndTest : public ::testing::TestWithParam<EndCase> {};

// The start and 3 frames bring n to 4. A cause that ends the sequence freezes it there, through
// undo as well, while a disabled component lets it go on to 7 and then 10. The final sequence
// count tells an ended sequence from one that is merely paused.
TEST_P(SequenceEndTest, EndsWithItsObjectNotWithItsComponent) {
  const EndCase& c = GetParam();
  EngineHarness h;
  Object& parent = h.engine().createObject("Parent");
  Probe& host = h.probe("Host", &parent);
  int n = 0;
  host.startSequence(countFrames(n), "count");
  h.frames(3);
  ASSERT_EQ(n, 4);

  c.apply(host.object(), parent);
  h.frames(3);
  EXPECT_EQ(n, c.ends ? 4 : 7);

  c.undo(host.object(), parent);
  h.frames(3);
  EXPECT_EQ(n, c.ends ? 4 : 10) << "reactivating the object does not restart a sequence";
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), c.ends ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SequenceEndTest,
    ::testing::Values(
        EndCase{"DeactivatingTheObject", [](Object& o, Object&) { o.setActive(false); },
                [](Object& o, Object&) { o.setActive(true); }, true},
        EndCase{"DeactivatingAnAncestor", [](Object&, Object& p) { p.setActive(false); },
                [](Object&, Object& p) { p.setActive(true); }, true},
        EndCase{"MovingUnderAnInactiveParent",
                [](Object& o, Object& p) {
                  // Off is inactive before the host is moved, so it is the move that makes the
                  // host inactive, with no setActive call on the host or its old parent.
                  Object& off = p.engine().createObject("Off");
                  off.setActive(false);
                  o.setParent(&off);
                },
                [](Object& o, Object& p) { o.setParent(&p); }, true},
        EndCase{"DisablingTheComponent", [](Object& o, Object&) { o.getComponent<Probe>()->setEnabled(false); },
                [](Object& o, Object&) { o.getComponent<Probe>()->setEnabled(true); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceTest, EndsWhenItsObjectIsDestroyed) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  int n = 0;
  host.startSequence(countFrames(n), "count");
  // The request comes between frames, with n at 1. The next frame still resumes the sequence,
  // making n 2, and the object is gone before the second frame could resume it again.
  h.engine().destroy(host.object());
  h.frames(3);
  EXPECT_EQ(n, 2) << "it still runs in the frame of the request";
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), 0u);
}

TEST(SequenceTest, DoesNotStartOnAnInactiveObject) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  host.object().setActive(false);
  int n = 0;
  // countFrames(n) only makes the sequence. Its body first runs inside startSequence, which
  // refuses here, so n stays 0 instead of reaching 1.
  host.startSequence(countFrames(n), "count");
  h.frames(2);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(h.logged({"count", "\"Host\"", "inactive"}));
}

// A sequence that, from inside, does something to its own host and then waits.
struct SelfCase {
  const char* name;
  friend void PrintTo(const SelfCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Probe&)> act;
};

// before reaches 2 only if the step goes on after act. after would become 1 a frame later, and 2
// after a further 0.1 s, if the sequence were resumed. act is held by reference across the waits,
// so it must outlive the sequence; here it belongs to the test parameter.
Sequence actThenWait(Probe& host, const std::function<void(Probe&)>& act, int& before, int& after) {
  co_await nextFrame();
  ++before;
  act(host);
  ++before;
  co_await nextFrame();
  ++after;
  co_await waitScaled(0.1);
  ++after;
}

class SelfHarmTest : public ::testing::TestWithParam<SelfCase> {};

TEST_P(SelfHarmTest, ASequenceThatEndsItsOwnHostIsNeverResumedAgain) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  // The Ref reads as empty once the object is destroyed, which the plain reference host cannot
  // show.
  Ref<Object> object = &host.object();
  int before = 0, after = 0;
  host.startSequence(actThenWait(host, GetParam().act, before, after), "self");
  // 30 frames are half a second, long enough for both remaining waits to end if the sequence were
  // still alive.
  h.frames(30);
  EXPECT_EQ(before, 2) << "the step that acts runs to its next wait";
  EXPECT_EQ(after, 0);
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), 0u);
  if (object) object->setActive(true);
  h.frames(30);
  EXPECT_EQ(after, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Acts, SelfHarmTest,
    ::testing::Values(SelfCase{"DeactivatesItsObject", [](Probe& p) { p.object().setActive(false); }},
                      SelfCase{"DeactivatesItsRootObject",
                               [](Probe& p) {
                                 Object& root = p.engine().createObject("Root");
                                 p.object().setParent(&root);
                                 // The root goes inactive after the host has joined it, so the
                                 // sequence is ended by an ancestor's change and not by the move.
                                 root.setActive(false);
                               }},
                      SelfCase{"DestroysItsObject", [](Probe& p) { p.engine().destroy(p.object()); }},
                      SelfCase{"DestroysItsComponent", [](Probe& p) { p.engine().destroy(p); }},
                      SelfCase{"StopsItself", [](Probe& p) { p.stopAllSequences(); }},
                      SelfCase{"DeactivatesAndReactivates",
                               [](Probe& p) {
                                 p.object().setActive(false);
                                 // The object is active again by the time the step reaches its
                                 // wait, so a check made only there would miss the gap. The
                                 // sequence must end all the same.
                                 p.object().setActive(true);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceTest, ASequenceThatDestroysItsObjectFinishesItsStepThenTheObjectGoes) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  Ref<Object> object = &host.object();
  bool ranOn = false;
  // The lambda captures nothing and takes what it needs as parameters, because a coroutine keeps
  // its parameters but not the closure it was called through.
  auto destroyAndReturn = [](Probe& p, bool& ranOn) -> Sequence {
    co_await nextFrame();
    p.engine().destroy(p.object());
    // The object can still be read here because the request is carried out after the step. ranOn
    // turns true only if this line runs and the request is already marked.
    ranOn = p.object().destroyRequested();
  };
  host.startSequence(destroyAndReturn(host, ranOn), "bye");
  h.frames(1);
  EXPECT_TRUE(ranOn);
  EXPECT_FALSE(object);
}

TEST(SequenceTest, StartsByNameWithAnArgument) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  h.frames(1);
  // The wait is 2 seconds, or 120 frames at 60 a second. The begin line is logged during the call,
  // and the end line comes on the 120th frame, not the 119th.
  EXPECT_TRUE(host.startSequence("Wait", Arg{2}));  // an int for a float parameter
  EXPECT_EQ(h.count("Host:Wait begin"), 1);
  h.frames(119);
  EXPECT_EQ(h.count("Host:Wait end"), 0);
  h.frames(1);
  EXPECT_EQ(h.count("Host:Wait end"), 1);

  EXPECT_TRUE(host.startSequence("Loop"));
  EXPECT_EQ(host.runs, 1);
}

TEST(SequenceTest, StartingByNameRefusesUnknownNamesAndArgumentsThatDoNotFit) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  EXPECT_FALSE(host.startSequence("Nope"));
  EXPECT_TRUE(h.logged({"Probe", "Nope"}));
  // An int is accepted for the float parameter elsewhere, but a string is refused before any of
  // the body runs, which the missing begin line confirms at the end.
  EXPECT_FALSE(host.startSequence("Wait", Arg{std::string("soon")}));
  EXPECT_TRUE(h.logged({"Probe.Wait", "float"}));
  host.object().setActive(false);
  EXPECT_FALSE(host.startSequence("Wait", Arg{1.0f}));
  EXPECT_TRUE(h.logged({"Wait", "\"Host\"", "inactive"}));
  EXPECT_EQ(h.count("Host:Wait begin"), 0);
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), 0u);
}

TEST(SequenceTest, StopAllSequencesEndsOnlyThatComponentsSequences) {
  EngineHarness h;
  Probe& a = h.probe("A");
  // The second probe shares the object with the first and reuses the sequence name "one", so
  // stopping everything on a must not reach it through either.
  Probe& b = a.object().addComponent<Probe>();
  int a1 = 0, a2 = 0, b1 = 0;
  a.startSequence(countFrames(a1), "one");
  a.startSequence(countFrames(a2), "two");
  b.startSequence(countFrames(b1), "one");
  // All three counters stand at 3 after these frames. a2 is stopped there, a1 goes on to 5, and
  // b1, which nothing stops, reaches 7.
  h.frames(2);
  a.stopSequence("two");
  h.frames(2);
  EXPECT_EQ(a1, 5);
  EXPECT_EQ(a2, 3);
  a.stopAllSequences();
  h.frames(2);
  EXPECT_EQ(a1, 5);
  EXPECT_EQ(b1, 7);
  EXPECT_EQ(h.engine().scheduler().sequenceCount(), 1u);
}

TEST(SequenceTest, ASequenceStartedDuringResumptionWaitsForTheNextFrame) {
  EngineHarness h;
  Probe& host = h.probe("Host");
  int inner = 0;
  auto starter = [](Probe& p, int& inner) -> Sequence {
    co_await nextFrame();
    // Starting inner runs it to its first wait, which makes the counter 1. If the pass under way
    // resumed it too, the counter would be 2 after this frame.
    p.startSequence(countFrames(inner), "inner");
  };
  host.startSequence(starter(host, inner), "outer");
  h.frames(1);
  EXPECT_EQ(inner, 1);
  h.frames(1);
  EXPECT_EQ(inner, 2);
}

// Sequences whose waits end in the same frame, whatever they waited for and however long, resume in
// the order they were started; one started during the frame joins that order from its next frame.
Sequence note(std::vector<std::string>& out, std::string name, Wait first, int rounds) {
  // name and first are held by value, so temporaries passed in live on inside the coroutine, while
  // out must outlive it. The first note falls in the frame where this wait ends and the others in
  // the frames right after.
  co_await first;
  for (int i = 0; i < rounds; ++i) {
    out.push_back(name);
    co_await nextFrame();
  }
}

TEST(SequenceTest, SequencesDueInOneFrameResumeInTheOrderTheyWereStarted) {
  EngineHarness h;  // 60 frames a second
  Probe& host = h.probe("Host");
  Probe& other = h.probe("Other");
  std::vector<std::string> out;
  // Two rounds put "scaled" and "real" in frames 30 and 31 but not 32, while 40 rounds keep the
  // other two noting past the end of the test. The hosts alternate, so the expected order cannot
  // come from grouping by component.
  host.startSequence(note(out, "scaled", waitScaled(0.5), 2), "a");
  other.startSequence(note(out, "every", nextFrame(), 40), "b");
  host.startSequence(note(out, "real", waitReal(0.5), 2), "c");
  other.startSequence(note(out, "longer", waitScaled(0.45), 40), "d");
  // Frame 30 is the first at 0.5 s: two waits end there; "every" and "longer" (whose wait ended at
  // frame 27) are waiting for the next frame, and all four go in the order they were started.
  h.frames(29);
  out.clear();
  h.frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"scaled", "every", "real", "longer"}));
  // A sequence started inside the frame's hooks comes last, from the next frame on.
  bool lateStarted = false;  // the hook stays in place: erasing it would free the lambda that runs
  // This hook runs in frame 31 before that frame's resumptions, yet "late" must first note in
  // frame 32.
  host.on["frame"] = [&](Probe& p) {
    if (lateStarted) return;
    lateStarted = true;
    p.startSequence(note(out, "late", nextFrame(), 1), "e");
  };
  out.clear();
  h.frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"scaled", "every", "real", "longer"}));
  out.clear();
  h.frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"every", "longer", "late"}));
}

// Many sequences parked on long waits and ended early: their slots come back, and what is started
// after them runs as usual.
TEST(SequenceTest, EndedWaitingSequencesLeaveNothingBehind) {
  EngineHarness h;
  std::vector<Ref<Object>> hosts;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      Probe& p = h.probe("Parked");
      // The lambda is a temporary, gone after this statement. It has no captures, so the parked
      // coroutine does not depend on it.
      p.startSequence(i % 2 ? p.Wait(1000.0f) : [](Probe&) -> Sequence { co_await waitReal(1000.0); }(p), "park");
      hosts.push_back(&p.object());
    }
    h.frames(1);
    EXPECT_EQ(h.engine().scheduler().sequenceCount(), 300u);
    for (const Ref<Object>& o : hosts)
      if (o) o->setActive(false);
    hosts.clear();
    // The count falls to 0 with the deactivation itself, before another frame is run.
    EXPECT_EQ(h.engine().scheduler().sequenceCount(), 0u);
    h.frames(1);
  }
  Probe& last = h.probe("Last");
  int n = 0;
  last.startSequence(countFrames(n), "count");
  last.startSequence(last.Wait(0.1f), "wait");
  // 6 frames are 0.1 s, so the wait ends on the last of them, and n is 1 from the start plus 6.
  h.frames(6);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(h.count("Last:Wait end"), 1);
  EXPECT_EQ(h.count("Parked:Wait end"), 0);
}

}  // namespace
}  // namespace platform::tests
