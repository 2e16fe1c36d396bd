// The clip of an animator state while a layer plays it: each curve's target, the value it started
// from when the layer entered the state, and how far the move has got. The move eases in and out
// (smoothstep) over the clip's duration, then leaves the value where it ends.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/anim/AnimatorCurve.h"
#include "platform/base/Handle.h"
#include "platform/base/Math.h"

namespace platform {

class Component;
class TypeRegistry;
struct FieldInfo;

class AnimatorClip {
public:
  /// A clip that moves nothing.
  AnimatorClip() = default;
  /// Enters a clip: records each curve's current value as its start. A curve whose target, component
  /// or field is missing, or whose field is not numeric or does not hold as many numbers as the curve
  /// gives, is skipped; when `refused` is given, one line per skipped curve says why. `duration` is in
  /// seconds; 0 or less moves every curve to its value at once.
  AnimatorClip(const TypeRegistry& types, const std::vector<AnimatorCurve>& curves, float duration,
               std::vector<std::string>* refused);
  /// Enters a clip again, as the constructor does, in the storage of one that has run: an animator
  /// keeps its finished clips so that entering a state allocates nothing.
  void start(const TypeRegistry& types, const std::vector<AnimatorCurve>& curves, float duration,
             std::vector<std::string>* refused);

  /// The most numbers one curve moves (a colour has four).
  static constexpr std::size_t maxNumbers = 16;

  /// Moves every curve on by `dt` seconds. Once the clip has run its duration each curve has its
  /// value exactly, and later calls change nothing, so other code may move the value afterwards.
  void advance(float dt);
  /// True once the clip has brought every curve to its value (at once for a clip with no curves).
  bool finished() const { return tracks_.empty() || time_ >= duration_; }
  /// Hands over to `newer` every value both clips drive: this clip stops moving them and goes on
  /// with the rest. Called when a layer enters a state while an earlier state's move still runs.
  void handOver(const AnimatorClip& newer);

  /// The ease of the move: smoothstep, 0 at 0, 1 at 1, flat at both ends; `u` is clamped to [0, 1].
  static float ease(float u);

private:
  enum class Kind { Position, Rotation, Field };
  struct Track {
    Kind kind = Kind::Field;
    Ref<Object> target;
    Ref<Component> component;
    const FieldInfo* field = nullptr;  // owned by the type registry, which outlives every engine
    bool typed = false;                // the field's numbers are written directly, not as JSON
    bool scalar = false;               // the field is one number, not an array
    bool whole = false;                // the field takes whole numbers
    std::size_t count = 0;             // how many numbers the curve moves
    std::array<float, maxNumbers> from{}, to{};
    Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    Json value;  // an array field's numbers as last set, for a field without typed access
  };
  static bool sameValue(const Track& a, const Track& b);
  void apply(float u);

  const TypeRegistry* types_ = nullptr;
  std::vector<Track> tracks_;
  float time_ = 0;
  float duration_ = 0;
};

}  // namespace platform
