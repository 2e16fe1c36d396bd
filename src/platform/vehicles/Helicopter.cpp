/*
 * Keeps bodies in the carried state while their objects sit below the helicopter in the hierarchy.
 * held_ lists what is carried now; cargo is the starting list, which Carry extends and Release
 * leaves alone. Each physics step checks held_ against the hierarchy, so a vehicle moved elsewhere
 * is freed without a call to Release.
 */
#include "platform/vehicles/Helicopter.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
bool isUnder(const Object& o, const Object& ancestor) {
  for (const Object* p = o.parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}
}  // namespace

void Helicopter::onStart() {
  if (cargo.empty())
    for (Object* child : object().children())
      if (child->getComponent<Rigidbody>()) cargo.emplace_back(child);
  // Carry does not grow cargo here, since each vehicle passed is already listed; growth would
  // invalidate this loop.
  for (const Ref<Object>& c : cargo)
    if (Object* v = c.get()) Carry(v);
}

void Helicopter::Carry(Object* vehicle) {
  if (!vehicle || vehicle == &object()) return;
  // A vehicle already below at any depth keeps its parent. If the new parent is refused, nothing
  // is changed or recorded.
  if (!isUnder(*vehicle, object()) && !vehicle->setParent(&object(), true)) return;
  if (Rigidbody* rb = vehicle->getComponent<Rigidbody>()) {
    rb->setCarried(true);
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
  }
  if (!carries(vehicle)) held_.emplace_back(vehicle);
  if (std::none_of(cargo.begin(), cargo.end(), [&](const Ref<Object>& r) { return r.get() == vehicle; }))
    cargo.emplace_back(vehicle);
}

bool Helicopter::carries(const Object* vehicle) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Ref<Object>& r) { return r.get() == vehicle; });
}

void Helicopter::setFree(Object& vehicle) {
  if (Rigidbody* rb = vehicle.getComponent<Rigidbody>()) rb->setCarried(false);
}

void Helicopter::Release() {
  for (const Ref<Object>& r : held_)
    if (Object* v = r.get()) setFree(*v);
  held_.clear();
}

void Helicopter::onPhysicsStep() {
  std::erase_if(held_, [&](const Ref<Object>& r) {
    Object* v = r.get();
    // Handles whose object is gone are dropped; there is no body left to free.
    if (!v) return true;
    if (isUnder(*v, object())) return false;
    setFree(*v);
    return true;
  });
}

void Helicopter::onDisable() { Release(); }

void Helicopter::reflect(TypeBuilder<Helicopter>& t) {
  t.field("cargo", &Helicopter::cargo).op("Carry", &Helicopter::Carry).op("Release", &Helicopter::Release);
}

}  // namespace platform
