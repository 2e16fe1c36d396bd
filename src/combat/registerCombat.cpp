#include "combat/registerCombat.h"

#include "combat/EnemyRadar.h"
#include "combat/Radar.h"
#include "combat/RadarSystem.h"

namespace combat {

void registerCombat(platform::TypeRegistry& types) {
  types.add<RadarSystem>("RadarSystem");
  types.add<Radar>("Radar");
  types.add<EnemyRadar>("EnemyRadar");
}

}  // namespace combat
