#include "platform/anim/Animator.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerPlatform.h"
#include "platform/TempDir.h"
#include "platform/base/Clock.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace platform {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
  AnimatorTest() {
    registerPlatform(types_);
    EngineConfig config;
    config.types = &types_;
    config.dataDir = dir_.path();
    config.echoLog = false;
    auto clock = std::make_unique<VirtualClock>();
    clock_ = clock.get();
    config.clock = std::move(clock);
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->log().addListener([this](std::string_view line) { log_.emplace_back(line); });
  }

  /// An animator with a base layer {Idle, Drive (2 s)} starting in Idle, and an open second layer.
  Animator& animator() {
    Object& o = engine_->createObject("Rider");
    o.setActive(false);
    Animator& a = o.addComponent<Animator>();
    a.layers = {AnimatorLayer{"Base", {{"Idle", 1.0f, {}}, {"Drive", 2.0f, {}}}, "Idle", {}}, AnimatorLayer{"Upper", {}, {}, {}}};
    o.setActive(true);
    return a;
  }

  /// Runs `count` frames of 1/60 s.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock_->tick(60);
      engine_->runFrame();
    }
  }

  TypeRegistry types_;
  tests::TempDir dir_;
  VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> log_;
};

TEST_F(AnimatorTest, LayersStartInTheirDefaultStateAndPlayJumps) {
  Animator& a = animator();
  EXPECT_EQ(a.currentState(0), "Idle");
  EXPECT_EQ(a.currentState(1), "");

  a.Play("Drive");
  a.Play("stop", 1);  // an open layer takes any state
  EXPECT_EQ(a.currentState(0), "Drive");
  EXPECT_TRUE(a.isPlaying("Drive"));
  EXPECT_FALSE(a.isPlaying("Idle"));
  EXPECT_EQ(a.currentState(1), "stop");
  EXPECT_FALSE(a.isInTransition(0));
}

TEST_F(AnimatorTest, UnknownStatesAndLayersAreRefusedWithALogLine) {
  Animator& a = animator();
  a.Play("Fly");
  a.CrossFade("Drive", 0.1f, 5);
  EXPECT_EQ(a.currentState(0), "Idle");
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[0].find("Fly"), std::string::npos);
  EXPECT_NE(log_[1].find("no layer 5"), std::string::npos);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverAPartOfTheTargetStateLength) {
  Animator& a = animator();
  a.CrossFade("Drive", 0.25f);  // a quarter of 2 s
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(a.nextState(), "Drive");
  EXPECT_TRUE(a.isInTransition());
  EXPECT_TRUE(a.isPlaying("Drive"));

  a.advance(0.4);
  EXPECT_EQ(a.currentState(), "Idle");
  a.advance(0.2);
  EXPECT_EQ(a.currentState(), "Drive");
  EXPECT_FALSE(a.isInTransition());
  EXPECT_NEAR(a.stateTime(), 0.6f, 1e-5f);

  a.CrossFade("Idle", 0.0f);  // no blend time: a jump
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, ParametersReadBackAndDefaultToFalseAndZero) {
  Animator& a = animator();
  EXPECT_FALSE(a.GetBool("Dead"));
  EXPECT_EQ(a.GetFloat("mylean"), 0.0f);
  a.SetBool("Dead", true);
  a.SetFloat("mylean", -0.5f);
  EXPECT_TRUE(a.GetBool("Dead"));
  EXPECT_EQ(a.GetFloat("mylean"), -0.5f);
}

// ---- transitions: what the parameters start ----

/// A rider's layer: leans with "steer", falls over when "Dead" is set, whatever it leans.
Animator& rider(Engine& engine) {
  using Mode = AnimatorCondition::Mode;
  Object& o = engine.createObject("Rider");
  o.setActive(false);
  Animator& a = o.addComponent<Animator>();
  AnimatorLayer layer{"Base", {{"Upright", 0.5f, {}}, {"LeanForward", 0.5f, {}}, {"LeanBack", 0.5f, {}}, {"Dead", 1.0f, {}}},
                      "Upright", {}};
  layer.transitions = {{"Dead", {{"Dead", Mode::If, 0}}, 0.2f},
                       {"LeanForward", {{"steer", Mode::Greater, 0.3f}}, 0.4f},
                       {"LeanBack", {{"steer", Mode::Less, -0.3f}}, 0.4f},
                       {"Upright", {{"steer", Mode::Greater, -0.3f}, {"steer", Mode::Less, 0.3f}, {"Dead", Mode::IfNot, 0}}, 0.4f}};
  a.layers = {layer};
  o.setActive(true);
  return a;
}

TEST_F(AnimatorTest, TheFirstTransitionWhoseConditionsAllHoldCrossFadesIntoItsState) {
  Animator& a = rider(*engine_);
  struct Step {
    float steer;
    bool dead;
    const char* state;  // playing, or blending into, after the frame
  };
  const Step steps[] = {{0, false, "Upright"},   {0.3f, false, "Upright"},    {0.31f, false, "LeanForward"},
                        {0.1f, false, "Upright"}, {-0.5f, false, "LeanBack"}, {-0.5f, true, "Dead"},
                        {0.9f, true, "Dead"},     {0, true, "Dead"}};
  for (const Step& st : steps) {
    a.SetFloat("steer", st.steer);
    a.SetBool("Dead", st.dead);
    frames(1);
    EXPECT_TRUE(a.isPlaying(st.state)) << st.steer << (st.dead ? " dead" : "") << ": " << a.currentState() << " -> " << a.nextState();
  }
  // The blend runs over the transition's part of the state: a fifth of Dead's second.
  frames(12);
  EXPECT_EQ(a.currentState(), "Dead");
  EXPECT_FALSE(a.isInTransition());
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(AnimatorTest, ATransitionHeldTrueIsTakenOnceAndOneToAStateTheLayerLacksIsLoggedOnce) {
  Animator& a = rider(*engine_);
  a.layers[0].transitions.insert(a.layers[0].transitions.begin(),
                                 AnimatorTransition{"Fly", {{"wings", AnimatorCondition::Mode::If, 0}}, 0.1f});
  a.SetBool("Dead", true);
  frames(30);
  EXPECT_EQ(a.currentState(), "Dead");
  const float inDead = a.stateTime();
  frames(30);
  EXPECT_NEAR(a.stateTime(), inDead + 0.5f, 1e-4f) << "not started again while the condition holds";
  a.SetBool("wings", true);
  frames(3);
  EXPECT_EQ(a.currentState(), "Dead") << "the next transition that holds is not taken instead either";
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], "Animator on \"Rider\": a transition goes to \"Fly\", which layer 0 does not have");
}

// ---- clips: what a state moves ----

/// A director with an animator, a camera on (-10, 2, 0), a lamp at intensity 1 and a marker at the
/// origin, for the clip tests.
class AnimatorClipTest : public AnimatorTest {
protected:
  AnimatorClipTest()
      : director(engine_->createObject("Director")),
        cam(engine_->createObject("Cam").addComponent<VirtualCamera>()),
        lamp(engine_->createObject("Lamp").addComponent<Light>()),
        marker(engine_->createObject("Marker")) {
    cam.followOffset = {-10, 2, 0};
    lamp.intensity = 1.0f;
  }

  static AnimatorCurve curve(Object* target, std::string type, std::string field, std::vector<float> value) {
    return AnimatorCurve{target, std::move(type), std::move(field), std::move(value)};
  }
  AnimatorCurve offset(std::vector<float> value) { return curve(&cam.object(), "VirtualCamera", "followOffset", std::move(value)); }

  /// The director's animator with one layer of `states`, starting in "Idle", which moves nothing.
  Animator& animator(std::vector<AnimatorState> states) {
    director.setActive(false);
    Animator& a = director.addComponent<Animator>();
    states.insert(states.begin(), AnimatorState{"Idle", 1.0f, {}});
    a.layers = {AnimatorLayer{"Base", std::move(states), "Idle", {}}};
    director.setActive(true);
    return a;
  }
  /// "Side": the camera to (16, 2.5, 0) in 1 s; "Wide": to (26, 7, 0) in 2 s.
  Animator& poses() {
    return animator({AnimatorState{"Side", 1.0f, {offset({16, 2.5f, 0})}}, AnimatorState{"Wide", 2.0f, {offset({26, 7, 0})}}});
  }

  Object& director;
  VirtualCamera& cam;
  Light& lamp;
  Object& marker;
};

TEST_F(AnimatorClipTest, TransformAndFieldCurvesReachTheStatesValuesOverItsLengthEasedAndHold) {
  Animator& a = animator({AnimatorState{"Wide", 2.0f,
                                        {offset({26, 7, 0}), curve(&marker, "Transform", "localPosition", {4, 2, 0}),
                                         curve(&marker, "Transform", "localEulerAngles", {0, 90, 0}),
                                         curve(&lamp.object(), "Light", "intensity", {0.2f}),
                                         curve(&cam.object(), "VirtualCamera", "priority", {20})}}});
  a.Play("Wide");
  // Smoothstep: a quarter of the way in time is 0.15625 of the way, half-way in time is half-way.
  struct Sample {
    double step;
    Vec3 offset;
    float markerX, yaw, intensity;
    int priority;
  };
  const Sample samples[] = {
      {0.5, {-4.375f, 2.78125f, 0}, 0.625f, 14.0625f, 0.875f, 12},
      {0.5, {8, 4.5f, 0}, 2, 45, 0.6f, 15},
      {1.0, {26, 7, 0}, 4, 90, 0.2f, 20},
      {3.0, {26, 7, 0}, 4, 90, 0.2f, 20},  // held after the state's length
  };
  double t = 0;
  for (const Sample& s : samples) {
    a.advance(s.step);
    t += s.step;
    SCOPED_TRACE(testing::Message() << "at " << t << " s");
    EXPECT_NEAR(cam.followOffset.x, s.offset.x, 1e-4f);
    EXPECT_NEAR(cam.followOffset.y, s.offset.y, 1e-4f);
    EXPECT_NEAR(cam.followOffset.z, s.offset.z, 1e-4f);
    EXPECT_NEAR(marker.transform().localPosition().x, s.markerX, 1e-4f);
    EXPECT_NEAR(marker.transform().localPosition().y, s.markerX / 2, 1e-4f);
    EXPECT_NEAR(marker.transform().localEulerAngles().y, s.yaw, 1e-3f);
    EXPECT_NEAR(lamp.intensity, s.intensity, 1e-5f);
    EXPECT_EQ(cam.priority, s.priority);  // a whole-number field moves in whole numbers
  }
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));  // exactly, not nearly
  EXPECT_TRUE(log_.empty());

  // Once there the clip lets go: other code may move the value again.
  cam.followOffset = {1, 1, 1};
  a.advance(1.0);
  EXPECT_EQ(cam.followOffset, Vec3(1, 1, 1));
}

TEST_F(AnimatorClipTest, AStatePlayedMidWayStartsFromWhereTheLastOneGotTo) {
  Animator& a = poses();
  a.Play("Wide");
  a.advance(1.0);  // half-way from (-10, 2) to (26, 7)
  EXPECT_NEAR(cam.followOffset.x, 8, 1e-4f);
  a.Play("Side");
  a.advance(0.5);  // half-way from (8, 4.5) to (16, 2.5), over Side's own second
  EXPECT_NEAR(cam.followOffset.x, 12, 1e-4f);
  EXPECT_NEAR(cam.followOffset.y, 3.5f, 1e-4f);
  a.Play("Wide");  // back again from (12, 3.5), over Wide's 2 s
  a.advance(1.0);
  EXPECT_NEAR(cam.followOffset.x, 19, 1e-4f);
  EXPECT_NEAR(cam.followOffset.y, 5.25f, 1e-4f);
  a.advance(1.0);
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));
}

TEST_F(AnimatorClipTest, AStateTakesOverOnlyTheValuesItDrives) {
  Animator& a = animator({AnimatorState{"Side", 1.0f, {offset({16, 2.5f, 0})}}, AnimatorState{"Wide", 2.0f, {offset({26, 7, 0})}},
                          AnimatorState{"Complete", 1.0f, {}},
                          AnimatorState{"Lift", 1.0f, {curve(&marker, "Transform", "localPosition", {0, 4, 0})}}});
  a.Play("Wide");
  a.advance(1.0);
  a.Play("Complete");  // drives nothing, so the camera's move runs on to its end
  a.advance(0.5);
  EXPECT_NEAR(cam.followOffset.x, 20.375f, 1e-4f);  // three quarters of Wide's time: 0.84375 of the way
  a.advance(0.5);
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));

  a.Play("Lift");
  a.advance(0.5);
  a.Play("Side");  // takes the camera, leaves the marker's move to Lift
  a.advance(0.5);
  EXPECT_EQ(marker.transform().localPosition(), Vec3(0, 4, 0));
  EXPECT_NEAR(cam.followOffset.x, 21, 1e-4f);
  EXPECT_TRUE(a.isPlaying("Side"));

  // A long move taken over by a short one does not come back once the short one is done.
  a.Play("Wide");
  a.advance(0.5);
  a.Play("Side");
  a.advance(1.0);
  a.advance(1.5);
  EXPECT_EQ(cam.followOffset, Vec3(16, 2.5f, 0));
}

TEST_F(AnimatorClipTest, ACrossFadeMovesOverTheBlendNotTheStatesLength) {
  Animator& a = poses();
  a.CrossFade("Wide", 0.25f);  // a quarter of Wide's 2 s
  a.advance(0.25);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_NEAR(cam.followOffset.x, 8, 1e-4f);
  a.advance(0.25);
  EXPECT_EQ(a.currentState(), "Wide");
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));

  a.CrossFade("Side", 0.0f);  // no blend: a Play, over Side's length
  a.advance(0.5);
  EXPECT_NEAR(cam.followOffset.x, 21, 1e-4f);
}

TEST_F(AnimatorClipTest, AStateOfZeroLengthMovesAtOnce) {
  Animator& a = animator({AnimatorState{"Snap", 0.0f, {offset({3, 4, 5})}}});
  a.Play("Snap");
  EXPECT_EQ(cam.followOffset, Vec3(3, 4, 5));
}

TEST_F(AnimatorClipTest, CurvesThatCannotBeDrivenAreLoggedOnceWhenTheStateIsFirstEnteredAndSkipped) {
  struct Case {
    AnimatorCurve curve;
    std::string why;
  };
  const std::vector<Case> cases = {
      {curve(nullptr, "VirtualCamera", "followOffset", {1, 2, 3}), "its target object is missing"},
      {curve(&cam.object(), "Rocket", "thrust", {1}), "there is no component type \"Rocket\""},
      {curve(&marker, "VirtualCamera", "followOffset", {1, 2, 3}), "\"Marker\" has no VirtualCamera"},
      {curve(&cam.object(), "VirtualCamera", "zoom", {1}), "VirtualCamera has no field \"zoom\""},
      {curve(&cam.object(), "VirtualCamera", "Follow", {1}), "the field is not numeric"},  // a reference
      {curve(&lamp.object(), "Light", "shadows", {1}), "the field is not numeric"},       // a bool
      {curve(&director, "Animator", "currentStates", {1}), "the field is run-time state"},
      {curve(&cam.object(), "VirtualCamera", "followOffset", {1, 2}), "the field holds 3 numbers, the curve gives 2"},
      {curve(&marker, "Transform", "localScale", {2, 2, 2}), "\"localPosition\" or \"localEulerAngles\""},
      {curve(&marker, "Transform", "localPosition", {1}), "the property takes 3 numbers, the curve gives 1"},
      {curve(&cam.object(), "VirtualCamera", "maxLookAhead", {1}), "the field is not numeric"},  // NaN, below
      {curve(&cam.object(), "VirtualCamera", "followOffset", std::vector<float>(AnimatorClip::maxNumbers + 1, 1.0f)),
       "a curve moves at most"},
  };
  cam.maxLookAhead = std::numeric_limits<float>::quiet_NaN();
  AnimatorState broken{"Broken", 1.0f, {}};
  for (const Case& c : cases) broken.curves.push_back(c.curve);
  broken.curves.push_back(curve(&lamp.object(), "Light", "intensity", {0.5f}));  // the one good curve
  Animator& a = animator({broken});

  a.Play("Broken");
  ASSERT_EQ(log_.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].why);
    EXPECT_EQ(log_[i].rfind("Animator on \"Director\": state \"Broken\": curve " + std::to_string(i) + " (", 0), 0u) << log_[i];
    EXPECT_NE(log_[i].find(cases[i].why), std::string::npos) << log_[i];
  }
  a.advance(1.0);
  EXPECT_EQ(lamp.intensity, 0.5f);
  EXPECT_EQ(cam.followOffset, Vec3(-10, 2, 0));
  EXPECT_EQ(marker.transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(lamp.shadows, Light{}.shadows);

  a.Play("Idle");
  a.CrossFade("Broken", 0.5f);  // entered again: skipped quietly
  a.advance(1.0);
  EXPECT_EQ(log_.size(), cases.size());
}

TEST_F(AnimatorClipTest, ATargetDestroyedWhileTheClipRunsIsLeftAlone) {
  Animator& a = animator({AnimatorState{"Lift", 2.0f, {curve(&marker, "Transform", "localPosition", {0, 4, 0}), offset({26, 7, 0})}}});
  a.Play("Lift");
  a.advance(0.5);
  engine_->destroy(marker);
  frames(1);  // gone at the end of the frame
  ASSERT_EQ(engine_->findByName("Marker"), nullptr);
  a.advance(1.5);
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));
  EXPECT_TRUE(log_.empty());
}

// ---- clips in scene data ----

/// A director whose animator starts in "Side" and knows "Wide"; its curves name its children, the
/// camera (2) and the marker (3), which come after it in the document.
nlohmann::json posesDocument() {
  return nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Director", "components": [{"type": "Animator", "layers": [{"name": "Base", "defaultState": "Side", "states": [
      {"name": "Side", "length": 1, "curves": [{"target": 2, "type": "VirtualCamera", "field": "followOffset", "value": [16, 2.5, 0]}]},
      {"name": "Wide", "length": 1.5, "curves": [{"target": 2, "type": "VirtualCamera", "field": "followOffset", "value": [26, 7, 0]},
                                                 {"target": 3, "type": "Transform", "field": "localPosition", "value": [0, 5, 0]}]}]}]}]},
    {"id": 2, "name": "Cam", "parent": 1, "components": [{"type": "VirtualCamera", "followOffset": [-10, 2, 0]}]},
    {"id": 3, "name": "Marker", "parent": 1}
  ]})");
}

TEST_F(AnimatorTest, AStateLoadedFromASceneDrivesItsClipInScaledTime) {
  engine_->scenes().addScene("1", posesDocument());
  ASSERT_TRUE(engine_->openFirstScene("1"));
  Animator& a = *engine_->findByName("Director")->getComponent<Animator>();
  Object& camObject = *engine_->findByName("Director/Cam");
  const VirtualCamera& cam = *camObject.getComponent<VirtualCamera>();
  ASSERT_EQ(a.layers.at(0).states.at(1).curves.size(), 2u);
  EXPECT_EQ(a.layers[0].states[1].curves[0].target.get(), &camObject);
  EXPECT_EQ(a.layers[0].states[1].curves[1].target.get(), engine_->findByName("Director/Marker"));
  EXPECT_EQ(a.layers[0].states[1].curves[1].value, (std::vector<float>{0, 5, 0}));

  // The default state's clip runs from the first frame.
  frames(30);
  EXPECT_GT(cam.followOffset.x, -10.0f);
  EXPECT_LT(cam.followOffset.x, 16.0f);
  frames(35);
  EXPECT_EQ(cam.followOffset, Vec3(16, 2.5f, 0));

  a.Play("Wide");
  engine_->time().setTimeScale(0);  // stopped game time stops the move
  frames(20);
  EXPECT_EQ(cam.followOffset, Vec3(16, 2.5f, 0));
  engine_->time().setTimeScale(1);
  frames(95);
  EXPECT_EQ(cam.followOffset, Vec3(26, 7, 0));
  EXPECT_EQ(engine_->findByName("Director/Marker")->transform().localPosition(), Vec3(0, 5, 0));
  EXPECT_TRUE(log_.empty());
}

TEST_F(AnimatorTest, CurveTargetsLoadLikeOtherReferencesInPrefabsCopiesAndErrors) {
  // In a prefab, each instance's curves name that instance's own objects.
  engine_->scenes().addPrefab("Rig", posesDocument());
  engine_->scenes().addScene("1", nlohmann::json::parse(R"({"objects": [
    {"id": 10, "prefab": "Rig", "name": "RigA"}, {"id": 20, "prefab": "Rig", "name": "RigB"}]})"));
  ASSERT_TRUE(engine_->openFirstScene("1"));
  auto target = [](const Object& director, std::size_t curve) {
    return director.getComponent<Animator>()->layers.at(0).states.at(1).curves.at(curve).target.get();
  };
  for (const char* rig : {"RigA", "RigB"}) {
    SCOPED_TRACE(rig);
    const Object* director = engine_->findByName(rig);
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(target(*director, 0), director->findChild("Cam"));
    EXPECT_EQ(target(*director, 1), director->findChild("Marker"));
    ASSERT_NE(target(*director, 0), nullptr);
  }

  // A copy's curves name the copy's own objects.
  Object& director = *engine_->findByName("RigA");
  Object* copy = engine_->spawn(director, Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->findChild("Cam"), nullptr);
  EXPECT_EQ(target(*copy, 0), copy->findChild("Cam"));
  EXPECT_NE(target(*copy, 0), director.findChild("Cam"));

  // A curve naming an object the document lacks fails the load, naming the field.
  nlohmann::json bad = posesDocument();
  bad["objects"][0]["components"][0]["layers"][0]["states"][1]["curves"][1]["target"] = 9;
  try {
    engine_->instantiate(SceneLoader::read(bad, "bad", engine_->scenes()));
    ADD_FAILURE() << "the load went through";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("layers"), std::string::npos) << what;
    EXPECT_NE(what.find("missing object 9"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace platform
