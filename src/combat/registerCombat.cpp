/*
 * Enters the combat components in the caller's type registry, each under a string spelled exactly
 * like its class, lower-case names included; the shared radar base gets no entry.
 */
#include "combat/registerCombat.h"

#include "combat/Bullet.h"
#include "combat/EnemyRadar.h"
#include "combat/Radar.h"
#include "combat/RadarSystem.h"
#include "combat/attackontruck.h"
#include "combat/bombexplosionscript.h"

namespace combat {

void registerCombat(platform::TypeRegistry& types) {
  types.add<RadarSystem>("RadarSystem");
  types.add<Radar>("Radar");
  types.add<EnemyRadar>("EnemyRadar");
  types.add<attackontruck>("attackontruck");
  types.add<bombexplosionscript>("bombexplosionscript");
  types.add<Bullet>("Bullet");
}

}  // namespace combat
