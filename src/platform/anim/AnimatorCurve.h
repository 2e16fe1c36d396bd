// One curve of an animator state's clip: which value of which object the state moves, and the value
// it brings it to. Curves are scene data; the animator drives them when a layer enters the state.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/StructBuilder.h"

namespace platform {

class Object;

/// A curve names its target object and either a transform property (`type` "Transform", `field`
/// "localPosition" or "localEulerAngles", three numbers, degrees for the angles) or a numeric field of
/// one of the target's components (`type` the component type, `field` the field name: a number, or an
/// array of numbers such as a 3-vector, with `value` holding as many). Owned by its state.
struct AnimatorCurve {
  /// The pseudo-type of the transform properties.
  static constexpr const char* transformType = "Transform";

  Ref<Object> target;
  std::string type;
  std::string field;
  std::vector<float> value;

  static void reflect(StructBuilder<AnimatorCurve>& s) {
    s.field("target", &AnimatorCurve::target)
        .field("type", &AnimatorCurve::type)
        .field("field", &AnimatorCurve::field)
        .field("value", &AnimatorCurve::value);
  }
};

}  // namespace platform
