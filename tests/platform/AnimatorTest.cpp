/*
 * Checks how an Animator moves between named states: by a jump, by a timed blend, or not at all
 * when the state or layer is unknown. The fixture builds an engine that passes its log lines to a
 * list, and a helper makes a rider with one fixed and one open layer. Time moves only where a test
 * calls advance, so blends can be checked at exact moments.
 */
#include "platform/Animator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/TempDir.h"
#include "platform/registerPlatform.h"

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
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->log().addListener([this](std::string_view line) { log_.emplace_back(line); });
  }

  /// An animator with a base layer {Idle, Drive (2 s)} starting in Idle, and an open second layer.
  Animator& animator() {
    Object& o = engine_->createObject("Rider");
    // Inactive while the layers are filled in, so the component becomes active with its default
    // states already known.
    o.setActive(false);
    Animator& a = o.addComponent<Animator>();
    a.layers = {AnimatorLayer{"Base", {{"Idle", 1.0f}, {"Drive", 2.0f}}, "Idle"}, AnimatorLayer{"Upper", {}, {}}};
    o.setActive(true);
    return a;
  }

  // Declared before the engine, which is given its address, so the registry is destroyed after it.
  TypeRegistry types_;
  tests::TempDir dir_;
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
  // Two layers exist, 0 and 1, so 5 is out of range.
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

  // The blend lasts 0.25 x 2 s = 0.5 s: at 0.4 s Idle is still current, at 0.6 s Drive has taken
  // over.
  a.advance(0.4);
  EXPECT_EQ(a.currentState(), "Idle");
  a.advance(0.2);
  EXPECT_EQ(a.currentState(), "Drive");
  EXPECT_FALSE(a.isInTransition());
  // The target's time runs from the start of the blend, not its end: 0.4 + 0.2 = 0.6.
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

}  // namespace
}  // namespace platform
