// A delay setting that menu content carries beside its tweens. Its sequence only waits, and nothing
// in the game starts it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// Settings only: no hook; the sequence can be started by name from an editor-bound event.
class tweendis : public platform::Component {
public:
  /// Seconds of scaled game time that `TweenDis` waits. Editor-set.
  float distime = 0.0f;

  /// Waits `distime` seconds of scaled game time and ends; it changes nothing.
  platform::Sequence TweenDis();

  static void reflect(platform::TypeBuilder<tweendis>& t);
};

}  // namespace props
