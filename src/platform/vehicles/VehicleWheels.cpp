/*
 * Finds a vehicle's wheels by walking its object tree afresh on each call, and builds the other
 * wheel queries on that walk. Nothing is cached, so wheels that are enabled, disabled or removed
 * are noticed at the next call.
 */
#include "platform/vehicles/VehicleWheels.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"

namespace platform {

namespace {
// Depth first: an object's own wheels come before those of its children. Wheels already marked for
// destruction are left out.
void collect(const Object& o, std::vector<WheelCollider*>& out) {
  for (const auto& c : o.components())
    if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && !w->destroyRequested() && w->isActiveAndEnabled()) out.push_back(w);
  for (const Object* child : o.children()) collect(*child, out);
}
}  // namespace

std::vector<WheelCollider*> VehicleWheels::under(const Object& vehicle) {
  std::vector<WheelCollider*> out;
  collect(vehicle, out);
  return out;
}

void VehicleWheels::under(const Object& vehicle, std::vector<WheelCollider*>& out) {
  out.clear();
  collect(vehicle, out);
}

void VehicleWheels::frontAndRear(const Object& vehicle, WheelCollider*& front, WheelCollider*& rear) {
  front = rear = nullptr;
  float best = 0, worst = 0;
  const Vec3 origin = vehicle.transform().position();
  const Vec3 forward = vehicle.transform().forward();
  for (WheelCollider* w : under(vehicle)) {
    const float along = glm::dot(w->transform().position() - origin, forward);
    // The null test takes the first wheel whatever its sign, so the starting 0 is not compared
    // against. On a tie the earlier wheel stays.
    if (!front || along > best) front = w, best = along;
    if (!rear || along < worst) rear = w, worst = along;
  }
}

bool VehicleWheels::anyGrounded(const std::vector<WheelCollider*>& wheels) {
  return std::any_of(wheels.begin(), wheels.end(), [](const WheelCollider* w) { return w->isGrounded(); });
}

void VehicleWheels::resolvePair(const Object& vehicle, Ref<WheelCollider>& front, Ref<WheelCollider>& rear) {
  // A pair that is already complete skips the walk through the tree.
  if (front && rear) return;
  WheelCollider *f = nullptr, *r = nullptr;
  frontAndRear(vehicle, f, r);
  if (!front) front = f;
  if (!rear) rear = r;
}

bool VehicleWheels::pairGrounded(const Ref<WheelCollider>& front, const Ref<WheelCollider>& rear) {
  return (front && front->isGrounded()) || (rear && rear->isGrounded());
}

// Works on the wheels that are enabled at the time of the call.
void VehicleWheels::release(const Object& vehicle) {
  for (WheelCollider* w : under(vehicle)) {
    w->motorTorque = 0.0f;
    w->brakeTorque = 0.0f;
    w->steerAngle = 0.0f;
  }
}

}  // namespace platform
