// The car package's driving camera: it trails its target in one of its modes; mode 4 is the
// cinematic view used for the last kill of a combat level.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class DrivingCamera : public Component {
public:
  /// The package's views: chase (at `offset`), near (0.6 of it), far (1.5 of it), overhead (high
  /// above and a little behind the target), and the cinematic view (twice `offset`).
  static constexpr int chaseMode = 0;
  static constexpr int nearMode = 1;
  static constexpr int farMode = 2;
  static constexpr int overheadMode = 3;
  static constexpr int cinematicMode = 4;

  /// The object the camera trails; none: the camera stays where it is.
  Ref<Object> target;
  /// Offset from the target in the chase view (world axes); the cinematic view stands twice as far.
  Vec3 offset{-8, 3, 0};

  int mode() const { return mode_; }
  /// Chooses the view; the package's modes are 0 to 4, other values are kept as they are given.
  void setMode(int mode) { mode_ = mode; }

  /// Where the current view stands relative to the target (world axes); modes outside 0 to 4 use the chase view.
  Vec3 viewOffset() const;
  /// After the frame's moves: to the target + the view's offset, facing it.
  void onLateFrame() override;

  static void reflect(TypeBuilder<DrivingCamera>& t) {
    t.field("target", &DrivingCamera::target).field("offset", &DrivingCamera::offset).field("mode", &DrivingCamera::mode_);
  }

private:
  int mode_ = chaseMode;
};

}  // namespace platform
