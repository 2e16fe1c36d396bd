// The tween-on-enable component of the UI tween package: each time its object is enabled, every
// tween on the object starts again from its start value (with its delay), so an element plays its
// entrance however often its panel is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

class TweenOnEnable : public Component {
public:
  /// Starts every tween on the object forwards from its start value, with its delay.
  void restart();
  /// Each enabling: `restart()`.
  void onEnable() override;

  static void reflect(TypeBuilder<TweenOnEnable>& t) { t.op("Restart", &TweenOnEnable::restart); }
};

}  // namespace platform
