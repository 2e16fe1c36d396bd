/*
 * Stamps a start time, then each frame either expires the object or moves it.
 */
#include "combat/Bullet.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace combat {

void Bullet::onStart() { startTime = static_cast<float>(engine().time().realtimeSinceStartup()); }

void Bullet::onFrame() {
  // Keeps an object already marked for destruction from moving or being destroyed twice.
  if (destroyRequested()) return;
  const double now = engine().time().realtimeSinceStartup();
  if (now - static_cast<double>(startTime) >= lifeSeconds) {
    engine().destroy(object());
    return;
  }
  // A 0.02 s frame moves it 0.016 units.
  transform().translate(platform::Vec3(0, 0, speed * static_cast<float>(engine().time().deltaTime())));
}

void Bullet::reflect(platform::TypeBuilder<Bullet>& t) { t.readOnly("startTime", &Bullet::startTime); }

}  // namespace combat
