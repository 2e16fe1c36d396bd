// A marker that menu content carries beside its tweens to say which way they were meant to run;
// the game reads none of it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// Settings only: no hook and no operation.
class TweenController : public platform::Component {
public:
  /// Whether the tweens it sits beside run forwards. Editor-set; nothing reads it.
  bool isForward = false;

  static void reflect(platform::TypeBuilder<TweenController>& t) { t.field("isForward", &TweenController::isForward); }
};

}  // namespace props
