// The world-marker radar under the name the combat levels give it: the same fields and behaviour
// as `Radar`, for the enemies of a level.
#pragma once

#include "combat/WorldMarkerRadar.h"

namespace combat {

/// See WorldMarkerRadar for its fields and behaviour; owned by its object.
class EnemyRadar : public WorldMarkerRadar {
public:
  static void reflect(platform::TypeBuilder<EnemyRadar>& t) { reflectFields(t); }
};

}  // namespace combat
