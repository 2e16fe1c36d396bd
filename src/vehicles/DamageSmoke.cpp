/*
 * Compares the hit points of the VehicleCollision beside it with the number captured at start, so
 * the effects follow damage without being notified. Smoke and fire are judged afresh each frame.
 * The explosion is latched and fires once.
 */
#include "vehicles/DamageSmoke.h"

#include "platform/core/Object.h"
#include "vehicles/VehicleCollision.h"

namespace vehicles {

namespace {
void show(platform::Object* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void DamageSmoke::onStart() {
  if (const auto* v = getComponent<VehicleCollision>()) start_ = v->HP;
}

void DamageSmoke::onFrame() {
  const auto* v = getComponent<VehicleCollision>();
  if (!v || start_ <= 0) return;
  // Both casts matter: in integers, 90 of 100 would divide to 0 and light the fire at once.
  const float left = static_cast<float>(v->HP) / static_cast<float>(start_);
  show(smoke.get(), left <= smokeAt);
  show(fire.get(), left <= fireAt);
  if (v->HP <= 0 && !exploded_) {
    exploded_ = true;
    show(explosion.get(), true);
  }
}

void DamageSmoke::reflect(platform::TypeBuilder<DamageSmoke>& t) {
  t.field("smoke", &DamageSmoke::smoke)
      .field("fire", &DamageSmoke::fire)
      .field("explosion", &DamageSmoke::explosion)
      .field("smokeAt", &DamageSmoke::smokeAt)
      .field("fireAt", &DamageSmoke::fireAt);
}

}  // namespace vehicles
