#include "combat/attackontruck.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace combat {

void attackontruck::onStart() { startSequence(Attackontruck(), "Attackontruck"); }

platform::Sequence attackontruck::Attackontruck() {
  co_await platform::waitScaled(engine().random().range(4.0f, 6.0f));

  // The launcher is required level content; a missing one makes this run a miss, not a crash.
  if (platform::Object* launcher = BigRigObject.get()) {
    platform::Transform& aim = launcher->transform();
    platform::Vec3 angles = aim.localEulerAngles();
    // Set rather than added, so the heading never wanders outside the swing.
    angles.y = static_cast<float>(engine().random().range(-60, 60));
    aim.setLocalEulerAngles(angles);

    const platform::Vec3 origin = aim.position();
    auto& world = engine().service<platform::PhysicsWorld>();
    const auto hit =
        world.raycast(origin, aim.forward(), platform::PhysicsWorld::unlimited, world.defaultRaycastLayers());
    if (hit && hit->object && hit->object->compareTag("Terrain")) {
      if (platform::Object* fire = BonFire.get()) {
        if (platform::Object* copy = engine().spawn(*fire, hit->point, platform::Quat(1, 0, 0, 0))) {
          // Stand the fire on the slope: turn this launcher's own up axis onto the ground normal.
          copy->transform().setRotation(platform::Quat(transform().up(), hit->normal));
        }
      }
    }
  }

  startSequence(Attackontruck(), "Attackontruck");
}

void attackontruck::reflect(platform::TypeBuilder<attackontruck>& t) {
  using C = attackontruck;
  t.field("BigRigObject", &C::BigRigObject).field("BonFire", &C::BonFire);
  t.sequence("Attackontruck", &C::Attackontruck);
}

}  // namespace combat
