// A layered state machine of animation states: each layer plays one state at a time, can jump to a
// state (`Play`) or blend into one over part of its length (`CrossFade`), and the animator holds the
// bool and float parameters that the game sets. What a state animates is content: a state may carry
// a clip of curves (a camera's offset, an object's local pose) that the layer moves on entering it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorClip.h"
#include "platform/anim/AnimatorCurve.h"
#include "platform/core/Component.h"
#include "platform/core/StructBuilder.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

/// One state of a layer, its length in seconds (a cross-fade's normalised time is a part of it) and
/// its clip: the curves that move their values, from wherever they are, to the state's values when a
/// layer enters it (over `length` on a `Play`, over the blend on a `CrossFade`).
struct AnimatorState {
  std::string name;
  float length = 1.0f;
  std::vector<AnimatorCurve> curves;
  static void reflect(StructBuilder<AnimatorState>& s) {
    s.field("name", &AnimatorState::name).field("length", &AnimatorState::length).field("curves", &AnimatorState::curves);
  }
};

/// One test of a parameter: a bool that is set (`If`) or clear (`IfNot`), a float above or below a
/// threshold. A parameter that was never set reads false / 0.
struct AnimatorCondition {
  enum class Mode : int { If = 0, IfNot = 1, Greater = 2, Less = 3 };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0.0f;
  static void reflect(StructBuilder<AnimatorCondition>& s) {
    s.field("parameter", &AnimatorCondition::parameter)
        .field("mode", &AnimatorCondition::mode)
        .field("threshold", &AnimatorCondition::threshold);
  }
};

/// A move to `state` that the parameters make, from whatever state the layer plays: once every
/// condition holds, the layer cross-fades into the state over `duration` of its length (0: at once),
/// unless it already plays it or is blending into it. A knocked-down character ("Dead" set) falls
/// over; a rider leans with the steering.
struct AnimatorTransition {
  std::string state;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.25f;
  static void reflect(StructBuilder<AnimatorTransition>& s) {
    s.field("state", &AnimatorTransition::state)
        .field("conditions", &AnimatorTransition::conditions)
        .field("duration", &AnimatorTransition::duration);
  }
};

/// One layer: the states it knows and the one it starts in. A layer that lists no states accepts
/// every name (each one second long), for content that names its states only where they are played.
/// Its transitions are looked at in order each frame; the first whose conditions hold is taken.
struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;
  static void reflect(StructBuilder<AnimatorLayer>& s) {
    s.field("name", &AnimatorLayer::name)
        .field("states", &AnimatorLayer::states)
        .field("defaultState", &AnimatorLayer::defaultState)
        .field("transitions", &AnimatorLayer::transitions);
  }
};

/// The animator of one object. Curves a state's clip cannot drive are logged once per state, the
/// first time a layer enters it ("Animator on "NAME": state "STATE": curve I (TYPE.FIELD): WHY"), and
/// skipped.
class Animator : public Component {
public:
  /// The layers, from 0; one open layer by default.
  std::vector<AnimatorLayer> layers{AnimatorLayer{"Base Layer", {}, {}, {}}};

  /// Jumps layer `layer` to `state` from its start; the state's clip moves its curves from where they
  /// are now to the state's values over the state's length. It takes over the values it drives from
  /// the moves of earlier states of the layer; their moves of other values run on to their end. An
  /// unknown layer or state is refused with a log line and changes nothing.
  void Play(std::string_view state, int layer = 0);
  /// Blends layer `layer` into `state` over `normalizedTime` of that state's length (0.1: a tenth);
  /// the layer's current state stays the old one until the blend ends, while the state's clip moves
  /// its curves over the blend. 0 or less is a `Play`.
  void CrossFade(std::string_view state, float normalizedTime, int layer = 0);

  /// The state layer `layer` plays now (empty when it has none or the layer does not exist).
  std::string currentState(int layer = 0) const;
  /// The state a running cross-fade of `layer` goes to, or empty.
  std::string nextState(int layer = 0) const;
  /// True while a cross-fade of `layer` runs.
  bool isInTransition(int layer = 0) const;
  /// True when `layer` plays `state` or is blending into it.
  bool isPlaying(std::string_view state, int layer = 0) const;
  /// Seconds `layer` has been in its current state.
  float stateTime(int layer = 0) const;

  /// Sets a parameter, making it on first use.
  void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  /// A parameter that was never set reads false / 0.
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  /// When created: every layer takes its default state; its clip starts with the first advance, when
  /// the whole scene has been made.
  void onCreate() override;
  /// Each frame: the parameters' transitions, then states, blends and clips advance by the scaled
  /// frame time.
  void onFrame() override;

  /// Advances every layer, and the clip it runs, by `dt` seconds.
  void advance(double dt);


  static void reflect(TypeBuilder<Animator>& t);

private:
  struct Playing {
    std::string current;
    float time = 0;
    std::string next;
    float blend = 0;
    float blendLength = 0;
    std::vector<AnimatorClip> clips;  // the moves still running, the latest state's last
    bool entered = false;  // false until the layer's first state has started its clip
  };
  const AnimatorState* findState(int layer, std::string_view state) const;
  bool check(int layer, std::string_view state, const char* what);
  bool holds(const AnimatorCondition& condition) const;
  void takeTransitions();
  void fit();
  void enter(int layer, const AnimatorState& state, float duration);
  void retireFinished(std::vector<AnimatorClip>& clips);
  /// Gives the spare clips and every layer's running clips room for all the clips made so far.
  void makeRoomForClips();

  std::vector<Playing> playing_;
  std::vector<std::string> currentNames_;  // mirrors the layers' current states for dumps
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::vector<std::vector<bool>> enteredStates_;  // per layer and state: entered at least once
  std::vector<AnimatorClip> spareClips_;  // finished clips, whose storage the next state entered takes
  // Clips made so far; every list of clips has room for them all, so a clip that moves from one list
  // to another (finished, or taken up by the next state) never allocates.
  std::size_t clipsMade_ = 0;
  std::set<std::pair<int, std::string>> refusedTransitions_;  // (layer, state) logged as missing
};

}  // namespace platform
