// A direction pointer: turns its object about the vertical axis to face one of a list of targets
// (the guide arrow that shows the way to the next goal).
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace props {

/// On the pointer; the targets are scene objects it does not own.
class LookAt : public platform::Component {
public:
  /// Candidate targets. Editor-set; the mission collisions replace element 0 with the next goal.
  std::vector<platform::Ref<platform::Object>> target;
  /// Index of the target to face. Editor-set; no code changes it.
  int i = 0;

  /// Each frame: with `i` an index into `target` whose object is alive, faces the point with that
  /// object's x and z and this object's own y, world up, so the pointer only turns in heading. An
  /// index out of range, a gone target, or a target straight above or below: nothing turns.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<LookAt>& t);
};

}  // namespace props
