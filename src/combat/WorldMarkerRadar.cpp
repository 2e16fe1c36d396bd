#include "combat/WorldMarkerRadar.h"

#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace combat {

void WorldMarkerRadar::onStart() {
  radarObjects.clear();
  borderObjects.clear();
  platform::Object* original = radarTemplate.get();
  // Markers lie flat, facing the camera above.
  const platform::Quat flat = platform::quatFromEuler(platform::Vec3(-90, 0, 0));
  for (const auto& tracked : trackedObjects) {
    platform::Object* target = tracked.get();
    // Nothing to mark, or nothing to mark it with: the marker and its rim marker stay paired.
    if (!target || !original) continue;
    const platform::Vec3 at = target->transform().position();
    radarObjects.emplace_back(engine().spawn(*original, at, flat, target));
    borderObjects.emplace_back(engine().spawn(*original, at, flat, target));
  }
}

void WorldMarkerRadar::onFrame() {
  const platform::BuildSettings& build = engine().build();
  const int radarLayer = build.layerNamed("Radar");
  const int invisibleLayer = build.layerNamed("Invisible");
  const platform::Vec3 centre = transform().position();
  for (std::size_t i = 0; i < radarObjects.size() && i < borderObjects.size(); ++i) {
    platform::Object* near = radarObjects[i].get();
    platform::Object* rim = borderObjects[i].get();
    // A tracked object destroyed during the level took its markers with it.
    if (!near) continue;
    const platform::Vec3 at = near->transform().position();
    if (glm::distance(at, centre) > switchDistance) {
      if (platform::Object* help = helpTransform.get(); help && rim) {
        help->transform().lookAt(at);
        rim->transform().setPosition(centre + switchDistance * help->transform().forward());
      }
      setLayer(near, invisibleLayer);
      setLayer(rim, radarLayer);
    } else {
      setLayer(near, radarLayer);
      setLayer(rim, invisibleLayer);
    }
  }
}

platform::Object* WorldMarkerRadar::marker(std::size_t index) const {
  return index < radarObjects.size() ? radarObjects[index].get() : nullptr;
}

void WorldMarkerRadar::setLayer(platform::Object* object, int layer) {
  // A layer name the build does not define leaves the object where it is.
  if (object && layer >= 0) object->setLayer(layer);
}

}  // namespace combat
