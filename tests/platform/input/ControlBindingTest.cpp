// Control bindings: a held control's value passed on to bound operations once at start and on each
// change only, bindings that leave their argument to the caller, and Event::invoke with an argument
// of the caller's in place of the bindings' own.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/ControlBinding.h"

namespace platform::tests {
namespace {

/// Records the values its operations receive.
class ValueSink : public Component {
public:
  // One list per operation, so a test sees which operation was called as well as the order in
  // which its values came.
  std::vector<float> values;
  std::vector<int> counts;
  std::vector<bool> switches;
  void Take(float v) { values.push_back(v); }
  void Count(int n) { counts.push_back(n); }
  void Switch(bool on) { switches.push_back(on); }
  // A binding's "op" is matched against these names. The operations take float, int and bool in
  // turn, so a value of one kind fits one of them and has to be refused by the other two.
  static void reflect(TypeBuilder<ValueSink>& t) {
    t.op("Take", &ValueSink::Take).op("Count", &ValueSink::Count).op("Switch", &ValueSink::Switch);
  }
};

// Built on the first call and never deleted, so the registry outlives each engine that points at
// it. ValueSink is known only to this test, so it has to be added on top of the platform's types.
const TypeRegistry& bindingTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry();
    registerPlatform(*t);
    t->add<ValueSink>("ValueSink");
    return t;
  }();
  return *types;
}

class ControlBindingTest : public ::testing::Test {
protected:
  Engine& engine() { return run_.engine(); }
  std::vector<std::string>& log() { return run_.log(); }
  void frame() { run_.frames(1); }

  /// Opens a scene of a sink (id 2) and a binding of `control` whose onChange is `bindings`.
  void open(const std::string& control, nlohmann::json bindings, bool asSwitch = false) {
    // nlohmann reads a braced list as an object when every element is a pair starting with a
    // string, and as an array otherwise. The extra braces round a lone component keep "components"
    // an array of one.
    nlohmann::json scene = {{"objects",
                             {{{"id", 1}, {"name", "Binding"}, {"components", {{{"type", "ControlBinding"}, {"control", control},
                                                                               {"onChange", bindings}, {"asSwitch", asSwitch}}}}},
                              {{"id", 2}, {"name", "Sink"}, {"components", {{{"type", "ValueSink"}}}}}}}};
    engine().scenes().addScene("1", scene);
    // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void. The
    // message tests for an empty log because back() needs at least one line.
    ASSERT_TRUE(engine().openFirstScene("1")) << (log().empty() ? "" : log().back());
    sink = engine().findByName("Sink")->getComponent<ValueSink>();
    binding = engine().findByName("Binding")->getComponent<ControlBinding>();
  }

  Input& input() { return engine().input(); }

  TestEngine run_{{.types = &bindingTypes()}};
  // Both point into the opened scene, which owns them; they are null until open() has looked them
  // up.
  ValueSink* sink = nullptr;
  ControlBinding* binding = nullptr;
};

TEST_F(ControlBindingTest, PassesTheValueOnceAtStartAndThenOnEachChangeOnly) {
  open("throttle", R"([{"target": 2, "type": "ValueSink", "op": "Take"}])"_json);
  // The value held before each frame; 0 releases.
  const float steps[] = {0, 0, 1, 1, 1, -0.5f, 0.25f, 0.25f, 0, 0};
  // Ten frames give five calls: 0 for the start, then 1, -0.5, 0.25 and 0. A frame whose value
  // equals the one before it passes nothing.
  for (float v : steps) {
    if (v != 0) input().hold(Input::throttle, v);
    else input().release(Input::throttle);
    frame();
  }
  EXPECT_EQ(sink->values, (std::vector<float>{0, 1, -0.5f, 0.25f, 0})) << "the start, then the changes";
  EXPECT_EQ(binding->lastValue(), 0.0f);
  // The streamed part is evaluated only when the check fails, so front() is reached only with a
  // line in the log.
  EXPECT_TRUE(log().empty()) << log().front();
}

TEST_F(ControlBindingTest, AsASwitchItPassesWhetherTheControlIsHeldAndAFloatOperationCannotTakeThat) {
  open("handbrake", R"([{"target": 2, "type": "ValueSink", "op": "Switch"}, {"target": 2, "type": "ValueSink", "op": "Take"}])"_json,
       true);
  const float steps[] = {0, 1, 1, 0.5f, 0, -1, 0};
  // Seven frames give six calls: 0 off, 1 on, the second 1 nothing, 0.5 on again, 0 off, -1 on, 0
  // off. A negative value counts as held.
  for (float v : steps) {
    if (v != 0) input().hold(Input::handbrake, v);
    else input().release(Input::handbrake);
    frame();
  }
  // Every change of the value is passed on, so on stays on through 1 -> 0.5.
  EXPECT_EQ(sink->switches, (std::vector<bool>{false, true, true, false, true, false}));
  EXPECT_TRUE(sink->values.empty());
  ASSERT_FALSE(log().empty());
  EXPECT_EQ(log().back(), "Event: ValueSink.Take on \"Sink\" takes float, not bool");
}

TEST_F(ControlBindingTest, AControlHeldBeforeTheStartIsPassedAtOnceAndChangesWhileDisabledWait) {
  // Held before the scene exists, so the start's call carries -1 and not 0. The second frame sees
  // no change and adds nothing.
  input().hold(Input::lean, -1);
  open("lean", R"([{"target": 2, "type": "ValueSink", "op": "Take"}])"_json);
  frame();
  frame();
  EXPECT_EQ(sink->values, std::vector<float>{-1});
  binding->setEnabled(false);
  // The change happens while nobody watches. It is not lost: 1 still differs from the -1 passed
  // last, so the first frame after enabling sends it.
  input().hold(Input::lean, 1);
  frame();
  EXPECT_EQ(sink->values, std::vector<float>{-1});
  binding->setEnabled(true);
  frame();
  EXPECT_EQ(sink->values, (std::vector<float>{-1, 1})) << "the change is passed on once it watches again";
  // Other controls do not concern it.
  input().hold(Input::throttle, 1);
  frame();
  EXPECT_EQ(sink->values.size(), 2u);
}

TEST_F(ControlBindingTest, TheValueReplacesABindingsOwnArgumentAndAnOperationThatCannotTakeItIsSkipped) {
  open("brake", R"([{"target": 2, "type": "ValueSink", "op": "Take", "arg": 7},
                    {"target": 2, "type": "ValueSink", "op": "Count"},
                    {"target": 2, "type": "ValueSink", "op": "Take"}])"_json);
  // Held before the first frame, so there is one round of calls, with 0.5. It replaces the 7, is
  // not cut down to an int for Count, and still reaches the second Take after Count's refusal.
  input().hold(Input::brake, 0.5f);
  frame();
  EXPECT_EQ(sink->values, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_TRUE(sink->counts.empty());
  ASSERT_FALSE(log().empty());
  EXPECT_EQ(log().back(), "Event: ValueSink.Count on \"Sink\" takes int, not float");
}

TEST_F(ControlBindingTest, EventInvokeWithAnArgumentOverridesAndPlainInvokeKeepsTheBindingsOwn) {
  open("steer", nlohmann::json::array());
  Object& sinkObject = sink->object();
  Object& other = engine().createObject("Other");
  Event e;
  // The bindings are built by hand, each with an argument of the kind its operation takes.
  // "Object" as the type addresses the object itself and not one of its components.
  e.bindings.push_back({Ref<Object>(&sinkObject), "ValueSink", "Take", Arg(2.0f)});
  e.bindings.push_back({Ref<Object>(&sinkObject), "ValueSink", "Count", Arg(3)});
  e.bindings.push_back({Ref<Object>(&other), "Object", "SetActive", Arg(true)});
  e.invoke();
  EXPECT_EQ(sink->values, std::vector<float>{2});
  EXPECT_EQ(sink->counts, std::vector<int>{3});
  EXPECT_TRUE(log().empty());
  e.invoke(Arg(false));
  EXPECT_FALSE(other.activeSelf()) << "a bool reaches SetActive";
  EXPECT_EQ(log().size(), 2u) << "Take and Count cannot take a bool";
  // Emptied so that the comparison of the whole log below sees only the refusals of the next call.
  log().clear();
  // Only Take accepts a float. SetActive refuses it, so the object stays inactive from the call
  // before.
  e.invoke(Arg(-1.5f));
  EXPECT_EQ(sink->values, (std::vector<float>{2, -1.5f}));
  EXPECT_EQ(sink->counts, std::vector<int>{3});
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(log(), (std::vector<std::string>{"Event: ValueSink.Count on \"Sink\" takes int, not float",
                                            "Event: \"Other\" Object.SetActive takes bool, not float"}));
  // A plain call still uses each binding's own argument.
  e.invoke();
  // The caller's arguments were not stored in the bindings: Take receives its own 2 again.
  EXPECT_EQ(sink->values, (std::vector<float>{2, -1.5f, 2}));
}

TEST_F(ControlBindingTest, ABindingWithAnArgumentOfTheWrongKindIsStillRefusedWhenRead) {
  // Written out here because open() asserts that the scene opens, and this one must not.
  nlohmann::json scene = {{"objects",
                           {{{"id", 1}, {"name", "Binding"}, {"components", {{{"type", "ControlBinding"}, {"control", "lean"},
                              {"onChange", {{{"target", 2}, {"type", "ValueSink"}, {"op", "Take"}, {"arg", "fast"}}}}}}}},
                            {{"id", 2}, {"name", "Sink"}, {"components", {{{"type", "ValueSink"}}}}}}}};
  engine().scenes().addScene("1", scene);
  EXPECT_FALSE(engine().openFirstScene("1"));
  bool refused = false;
  // Any line may hold the refusal, so the whole log is searched; "binding 0" is the place in the
  // onChange list.
  for (const auto& line : log()) refused = refused || line.find("binding 0: ValueSink.Take takes float") != std::string::npos;
  EXPECT_TRUE(refused) << (log().empty() ? "no log" : log().back());
}

TEST_F(ControlBindingTest, APlainInvokeOfABindingLeftForTheCallerSaysSo) {
  open("lean", R"([{"target": 2, "type": "ValueSink", "op": "Take"}])"_json);
  frame();
  // The start's call has run by now; clearing the log leaves only what the plain invoke says.
  log().clear();
  binding->onChange.invoke();
  EXPECT_EQ(sink->values, std::vector<float>{0}) << "only the start's call";
  EXPECT_EQ(log(), std::vector<std::string>{"Event: ValueSink.Take on \"Sink\" takes float; none was given"});
}

}  // namespace
}  // namespace platform::tests
