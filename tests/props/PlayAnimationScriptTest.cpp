// Animator layers put into their states each time an object is shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "props/PlayAnimationScript.h"

namespace props::tests {
namespace {

using platform::Object;

/// Three layers that each know "Idle" (their default), "Null", "Open" and "Spin", every state two
/// seconds long, so a cross-fade over a tenth of a state takes 0.2 s.
void threeLayers(platform::Animator& animator) {
  // Emptied first, so that the indices 0, 1 and 2 used by the tests are exactly the layers added
  // below.
  animator.layers.clear();
  for (const char* name : {"Base", "Glow", "Wobble"}) {
    platform::AnimatorLayer layer{name, {}, "Idle", {}};
    for (const char* state : {"Idle", "Null", "Open", "Spin"}) layer.states.push_back({state, 2.0f, {}});
    animator.layers.push_back(std::move(layer));
  }
}

/// One engine at 50 frames a second and a hidden object to show.
struct AnimWorld {
  platform::Engine& engine() { return run.engine(); }
  void frames(int n) { run.frames(n); }

  platform::tests::TestEngine run{{.types = &app::gameTypes(), .fps = 50}};
  // Created hidden, so a test can add components and fill in their fields before setActive(true)
  // makes the script play. It follows run because its initialiser needs the engine.
  Object& shown = [this]() -> Object& {
    Object& o = engine().createObject("Shown");
    o.setActive(false);
    return o;
  }();
};

TEST(PlayAnimationScript, EachLayerCrossFadesToItsNamedStateAndAnEmptyNameToNull) {
  AnimWorld w;
  auto& animator = w.shown.addComponent<platform::Animator>();
  threeLayers(animator);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  // One entry per layer, matched by index: "Open" goes to layer 0, the empty name to layer 1 and
  // "Spin" to layer 2.
  script.stateNames = {"Open", "", "Spin"};
  w.shown.setActive(true);

  const std::vector<std::string> expected{"Open", "Null", "Spin"};
  // No frame has run yet, so these checks hold only if setActive(true) itself starts the
  // cross-fades.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(animator.isInTransition(k));
    EXPECT_EQ(animator.nextState(k), expected[static_cast<std::size_t>(k)]);
    EXPECT_EQ(animator.currentState(k), "Idle") << "the old state plays on during the blend";
  }
  // Nine frames are 0.18 s, just short of the 0.2 s blend; the two after them reach 0.22 s, just
  // past it. A change to the frame rate or the state length moves both counts.
  w.frames(9);
  EXPECT_TRUE(animator.isInTransition(0)) << "a tenth of a two-second state is 0.2 s";
  w.frames(2);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(animator.isInTransition(k));
    EXPECT_EQ(animator.currentState(k), expected[static_cast<std::size_t>(k)]);
  }
}

TEST(PlayAnimationScript, AnAnimatorOnItsOwnObjectReplacesTheEditorSetOne) {
  AnimWorld w;
  // This animator gets the same three layers and knows "Spin" too, so a script that drove the
  // wrong one would show up in the checks below rather than fail on an unknown state.
  auto& elsewhere = w.engine().createObject("Elsewhere").addComponent<platform::Animator>();
  threeLayers(elsewhere);
  auto& own = w.shown.addComponent<platform::Animator>();
  threeLayers(own);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  script.animator = &elsewhere;
  script.stateNames = {"Spin"};
  w.shown.setActive(true);
  // Fifteen frames are 0.3 s, enough for the 0.2 s blend to end and currentState() to report the
  // new state.
  w.frames(15);
  // The script's own field is overwritten: after the showing it refers to the animator on the same
  // object, no longer to the one assigned above.
  EXPECT_EQ(script.animator.get(), &own);
  EXPECT_EQ(own.currentState(0), "Spin");
  EXPECT_FALSE(elsewhere.isPlaying("Spin", 0)) << "the editor-set animator is left alone";
  EXPECT_FALSE(elsewhere.isInTransition(0));
}

TEST(PlayAnimationScript, WithoutAnAnimatorOfItsOwnTheEditorSetOneIsDriven) {
  AnimWorld w;
  auto& elsewhere = w.engine().createObject("Elsewhere").addComponent<platform::Animator>();
  threeLayers(elsewhere);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  script.animator = &elsewhere;
  // Two names for three layers: the empty one still acts, sending layer 0 to "Null", whereas layer
  // 2 has no entry at all and keeps its default.
  script.stateNames = {"", "Open"};
  w.shown.setActive(true);
  w.frames(15);
  EXPECT_EQ(elsewhere.currentState(0), "Null");
  EXPECT_EQ(elsewhere.currentState(1), "Open");
  EXPECT_EQ(elsewhere.currentState(2), "Idle") << "a layer the list does not reach is left alone";
}

TEST(PlayAnimationScript, WithNoAnimatorAnywhereNothingHappens) {
  AnimWorld w;
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  script.stateNames = {"Open"};
  w.shown.setActive(true);
  // Both forms are also called directly, with the editor-set list and with a list of the caller's,
  // so neither may depend on an animator having been found.
  script.PlayAnims();
  script.PlayAnims({"Spin", "Open"});
  w.frames(3);
  EXPECT_FALSE(script.animator);
  // An empty log means the missing animator is passed over silently, unlike the unknown names
  // further down, which are reported.
  EXPECT_TRUE(w.run.log().empty());
}

TEST(PlayAnimationScript, EveryShowingPlaysTheStatesAgain) {
  AnimWorld w;
  auto& animator = w.shown.addComponent<platform::Animator>();
  threeLayers(animator);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  script.stateNames = {"Open"};
  w.shown.setActive(true);
  w.frames(15);
  // Moves the layer off "Open" first; otherwise the second showing could do nothing and the final
  // check would still pass.
  animator.Play("Spin", 0);
  w.shown.setActive(false);
  w.frames(2);
  w.shown.setActive(true);
  // Read before a frame runs: the cross-fade to "Open" has to start with the showing, not with a
  // later update.
  EXPECT_EQ(animator.nextState(0), "Open");
  w.frames(15);
  EXPECT_EQ(animator.currentState(0), "Open");
}

TEST(PlayAnimationScript, ACallerGivenListIsPlayedInsteadOfTheEditorSetOne) {
  AnimWorld w;
  auto& animator = w.shown.addComponent<platform::Animator>();
  threeLayers(animator);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  w.shown.setActive(true);
  // Set after the showing, so these names have not been played. If PlayAnims() used them in place
  // of its argument, or for the layer its argument does not reach, layer 2 would leave "Idle".
  script.stateNames = {"Open", "Open", "Open"};
  script.PlayAnims({"Spin", ""});
  w.frames(15);
  EXPECT_EQ(animator.currentState(0), "Spin");
  EXPECT_EQ(animator.currentState(1), "Null");
  EXPECT_EQ(animator.currentState(2), "Idle");
}

TEST(PlayAnimationScript, NamesBeyondTheAnimatorAreLeftToTheAnimatorToRefuse) {
  AnimWorld w;
  auto& animator = w.shown.addComponent<platform::Animator>();
  threeLayers(animator);
  auto& script = w.shown.addComponent<PlayAnimationScript>();
  // Two separate faults: layer 0 has no "Missing" state, and the fourth name has index 3 where the
  // layers end at 2. The log must hold one line for each, in list order.
  script.stateNames = {"Missing", "Open", "Open", "Open"};
  w.shown.setActive(true);
  w.frames(15);
  EXPECT_EQ(animator.currentState(0), "Idle") << "an unknown state changes nothing";
  EXPECT_EQ(animator.currentState(1), "Open") << "later layers still play";
  EXPECT_EQ(animator.currentState(2), "Open");
  EXPECT_EQ(w.run.log(), (std::vector<std::string>{
                             "Animator on \"Shown\": CrossFade \"Missing\": layer 0 has no such state",
                             "Animator on \"Shown\": CrossFade \"Open\": there is no layer 3"}));
}

TEST(PlayAnimationScript, LoadedFromASceneItDrivesItsObjectsAnimator) {
  AnimWorld w;
  w.engine().scenes().addScene("1", nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Badge", "components": [
      {"type": "Animator", "layers": [{"name": "Base", "defaultState": "Idle",
                                       "states": [{"name": "Idle"}, {"name": "Pulse", "length": 0.5}]}]},
      {"type": "PlayAnimationScript", "stateNames": ["Pulse"]}]}]})"));
  ASSERT_TRUE(w.engine().openFirstScene("1"));
  Object* badge = w.engine().findByName("Badge");
  ASSERT_NE(badge, nullptr);
  auto* animator = badge->getComponent<platform::Animator>();
  // Opening the scene already counts as a showing, so the cross-fade is under way before the first
  // frame.
  EXPECT_EQ(animator->nextState(0), "Pulse");
  w.frames(5);
  EXPECT_EQ(animator->currentState(0), "Pulse");
}

}  // namespace
}  // namespace props::tests
