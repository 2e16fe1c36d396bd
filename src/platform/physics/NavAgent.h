// A path-walking agent for the people of a level: it walks its object from way point to way point at
// its speed, turning to face where it goes, and stands still at speed 0. A character with a
// kinematic body pushes the vehicles it walks into; one that is knocked down has its speed set to 0.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

/// On the walking object; the path is its own data (world points).
class NavAgent : public Component {
public:
  /// What the agent does at the last way point: stop there, start again from the first, or walk
  /// the path back to the first and then forth again.
  enum class Mode : int { Once = 0, Loop = 1, PingPong = 2 };

  /// The way points, world positions, walked in order from the first.
  std::vector<Vec3> path;
  /// Walking speed, units per second; 0 (or less) stands still where the agent is.
  float speed = 1.2f;
  Mode mode = Mode::PingPong;
  /// Seconds of game time the agent waits at each way point it arrives at before it walks on.
  float waitTime = 0.0f;
  /// How fast the agent turns to its new heading, degrees per second (0: at once).
  float angularSpeed = 360.0f;

  /// Index of the way point the agent walks to now (the path's size when a `Once` walk is over).
  std::size_t nextPoint() const { return next_; }
  /// True while it waits at a way point.
  bool waiting() const { return wait_ > 0.0f; }

  /// Each physics step: along the path by speed x step, turning about the vertical axis only.
  void onPhysicsStep() override;

  static void reflect(TypeBuilder<NavAgent>& t);

private:
  /// The way point after `next_`, by the mode; the path's size when there is none.
  void advancePoint();

  std::size_t next_ = 0;
  int direction_ = 1;
  float wait_ = 0.0f;
};

}  // namespace platform
