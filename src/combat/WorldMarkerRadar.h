// What the two world-marker radars share: a flat marker on every tracked object for a top-down
// radar camera that sees only the layer "Radar", and a second marker on the radar's rim for
// objects beyond the switch distance. `Radar` and `EnemyRadar` are this behaviour under two names.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace combat {

/// Base of `Radar` and `EnemyRadar`; not registered itself. Owned by the radar's object (usually
/// the player's vehicle). The markers it spawns are children of the tracked objects and go with them.
class WorldMarkerRadar : public platform::Component {
public:
  // Fields in the order the level designer sees them.

  /// The objects to show; read once when the scene starts the radar.
  std::vector<platform::Ref<platform::Object>> trackedObjects;

private:
  /// One marker per tracked object, in the order of `trackedObjects`; made at start.
  std::vector<platform::Ref<platform::Object>> radarObjects;

public:
  /// The marker: a flat icon that the radar camera can see, copied twice per tracked object.
  platform::Ref<platform::Object> radarTemplate;
  /// One rim marker per tracked object, same order as `radarObjects`; made at start.
  std::vector<platform::Ref<platform::Object>> borderObjects;
  /// Radius of the radar circle in world units: objects farther than this from the radar's object
  /// are shown by their rim marker instead.
  float switchDistance = 0.0f;
  /// A spare object whose transform is aimed at far markers to find their direction.
  platform::Ref<platform::Object> helpTransform;

  /// When the scene starts it: two copies of `radarTemplate` per tracked object, at the object,
  /// lying flat (-90 degrees about x) and attached to it: its marker and its rim marker.
  void onStart() override;
  /// Each frame, per tracked object: a marker within `switchDistance` shows itself; a farther one
  /// hides and its rim marker shows on the circle in its direction.
  void onFrame() override;

  /// The marker made for the tracked object at `index` (null when out of range or gone).
  platform::Object* marker(std::size_t index) const;
  /// How many markers were made at start.
  std::size_t markerCount() const { return radarObjects.size(); }

protected:
  /// Registers the fields for the concrete radar type R.
  template <class R>
  static void reflectFields(platform::TypeBuilder<R>& t) {
    t.field("trackedObjects", &WorldMarkerRadar::trackedObjects)
        .readOnly("radarObjects", &WorldMarkerRadar::radarObjects)
        .field("radarTemplate", &WorldMarkerRadar::radarTemplate)
        .field("borderObjects", &WorldMarkerRadar::borderObjects)
        .field("switchDistance", &WorldMarkerRadar::switchDistance)
        .field("helpTransform", &WorldMarkerRadar::helpTransform);
  }

private:
  void setLayer(platform::Object* object, int layer);
};

}  // namespace combat
