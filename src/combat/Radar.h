// The world-marker radar of mission levels: flat markers on the tracked objects, filmed by the
// top-down radar camera, with rim markers for objects beyond the radar's circle.
#pragma once

#include "combat/WorldMarkerRadar.h"

namespace combat {

/// See WorldMarkerRadar for its fields and behaviour; owned by its object.
class Radar : public WorldMarkerRadar {
public:
  static void reflect(platform::TypeBuilder<Radar>& t) { reflectFields(t); }
};

}  // namespace combat
