#include "props/flash.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "play/GameManagerScript.h"

namespace props {

void flash::onStart() {
  startSequence(Flash(), "Flash");
  gm = engine().findByType<play::GameManagerScript>();
}

void flash::onFrame() {
  // A scene without a controller, or a controller without a vehicle, has nobody to be near.
  const play::GameManagerScript* controller = gm.get();
  const platform::Object* vehicle = controller ? controller->Vehicle.get() : nullptr;
  startspawn = vehicle && glm::distance(vehicle->transform().position(), transform().position()) < distancetospawn;
}

platform::Sequence flash::Flash() {
  co_await platform::waitReal(spawntime);
  // The flag as it stands now decides, not whether the vehicle came near during the wait.
  if (startspawn) {
    if (platform::Object* original = SpawnObject.get())
      engine().spawn(*original, transform().position(), platform::Quat(1, 0, 0, 0));
  }
  startSequence(Flash(), "Flash");
}

play::GameManagerScript* flash::controller() const { return gm.get(); }

void flash::reflect(platform::TypeBuilder<flash>& t) {
  t.field("SpawnObject", &flash::SpawnObject)
      .field("spawntime", &flash::spawntime)
      .field("distancetospawn", &flash::distancetospawn)
      .readOnly("gm", &flash::gm)
      .field("startspawn", &flash::startspawn);
  t.sequence("Flash", &flash::Flash);
}

}  // namespace props
