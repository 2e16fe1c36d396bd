#include "platform/physics/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

/// The heading of a direction on the ground, degrees about +Y from +Z towards +X.
float headingOf(const Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

/// `from` turned towards `to` by at most `step` degrees, the short way round.
float turnTowards(float from, float to, float step) {
  float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  if (step > 0) delta = std::clamp(delta, -step, step);
  return from + delta;
}

}  // namespace

void NavAgent::advancePoint() {
  const std::size_t n = path.size();
  if (n <= 1) {
    next_ = n;
    return;
  }
  switch (mode) {
    case Mode::Once: ++next_; break;
    case Mode::Loop: next_ = (next_ + 1) % n; break;
    case Mode::PingPong:
      if (next_ + 1 >= n) direction_ = -1;
      else if (next_ == 0) direction_ = 1;
      next_ = static_cast<std::size_t>(static_cast<int>(next_) + direction_);
      break;
  }
}

void NavAgent::onPhysicsStep() {
  const float dt = static_cast<float>(engine().time().fixedDeltaTime());
  if (speed <= 0 || dt <= 0 || next_ >= path.size()) return;
  if (wait_ > 0) {
    wait_ = std::max(0.0f, wait_ - dt);
    return;
  }
  Transform& t = transform();
  float budget = speed * dt;
  Vec3 at = t.position();
  Vec3 heading(0);
  // A step may pass a way point; the rest of it goes on towards the next one.
  while (budget > 0 && next_ < path.size()) {
    const Vec3 goal = path[next_];
    const Vec3 d = goal - at;
    const float left = glm::length(d);
    if (left > 1e-6f) heading = d / left;
    if (left > budget) {
      at += heading * budget;
      break;
    }
    at = goal;
    budget -= left;
    advancePoint();
    // An agent that starts on its first way point walks on at once; it waits only where it arrives.
    if (waitTime > 0 && left > 1e-6f) {
      wait_ = waitTime;
      break;
    }
  }
  t.setPosition(at);
  if (heading.x != 0 || heading.z != 0) {
    const float yaw = turnTowards(t.eulerAngles().y, headingOf(heading), angularSpeed * dt);
    t.setEulerAngles(Vec3(0, yaw, 0));
  }
}

void NavAgent::reflect(TypeBuilder<NavAgent>& t) {
  t.field("path", &NavAgent::path)
      .field("speed", &NavAgent::speed)
      .field("mode", &NavAgent::mode)
      .field("waitTime", &NavAgent::waitTime)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .readOnly("nextPoint", &NavAgent::next_);
}

}  // namespace platform
