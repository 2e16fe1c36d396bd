/*
 * Fills one registry with the platform's component types and then those of the game's layers, and
 * keeps a process-wide copy that is filled once.
 */
#include "app/registerAll.h"

#include "ads/registerAds.h"
#include "app/registerPlatform.h"
#include "combat/registerCombat.h"
#include "frontend/registerFrontend.h"
#include "play/registerPlay.h"
#include "props/registerProps.h"
#include "vehicles/registerVehicles.h"

namespace app {

void registerAll(platform::TypeRegistry& types) {
  platform::registerPlatform(types);
  ads::registerAds(types);
  play::registerPlay(types);
  frontend::registerFrontend(types);
  vehicles::registerVehicles(types);
  props::registerProps(types);
  combat::registerCombat(types);
}

const platform::TypeRegistry& gameTypes() {
  static platform::TypeRegistry registry;
  // The static initialiser runs registerAll on the first call only, even with several threads.
  static const bool registered = (registerAll(registry), true);
  (void)registered;
  return registry;
}

}  // namespace app
