/*
 * Fills the registry it is given with the level-play components, one call per type, each pairing a
 * C++ class with a string name.
 */
#include "play/registerPlay.h"

#include "play/FuelBarScript.h"
#include "play/GameManagerScript.h"
#include "play/GhostCar.h"
#include "play/HPScript.h"
#include "play/LevelContainer.h"
#include "play/StuntBox.h"
#include "play/StuntManager.h"
#include "play/UIController.h"
#include "play/checkpoint.h"

namespace play {

void registerPlay(platform::TypeRegistry& types) {
  // The string is a plain literal, so renaming the class leaves the registered name unchanged.
  types.add<GameManagerScript>("GameManagerScript");
  types.add<LevelContainer>("LevelContainer");
  types.add<UIController>("UIController");
  types.add<StuntManager>("StuntManager");
  types.add<StuntBox>("StuntBox");
  types.add<checkpoint>("checkpoint");
  types.add<HPScript>("HPScript");
  types.add<FuelBarScript>("FuelBarScript");
  types.add<GhostCar>("GhostCar");
}

}  // namespace play
