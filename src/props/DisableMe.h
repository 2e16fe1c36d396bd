// Removes a prop (a pooled effect, a hint, a spawned copy) a set time after each time it is shown:
// it deactivates the object, or destroys it when asked to.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// On the object to remove; owns nothing.
class DisableMe : public platform::Component {
public:
  /// true: destroy the object when the time is up; false: only deactivate it. Editor-set.
  bool destroy = false;
  /// Seconds of scaled game time from each enabling to the removal. Editor-set.
  float time = 0.0f;

  /// Each enabling: starts a new run of `Disable`. A run still pending from an earlier showing ends
  /// when the object is deactivated, so only the last showing counts.
  void onEnable() override;

  /// Waits `time` seconds of scaled game time, then destroys the object (`destroy`) or deactivates it.
  platform::Sequence Disable();

  static void reflect(platform::TypeBuilder<DisableMe>& t);
};

}  // namespace props
