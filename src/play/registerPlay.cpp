#include "play/registerPlay.h"

#include "play/GameManagerScript.h"
#include "play/LevelContainer.h"
#include "play/UIController.h"

namespace play {

void registerPlay(platform::TypeRegistry& types) {
  types.add<GameManagerScript>("GameManagerScript");
  types.add<LevelContainer>("LevelContainer");
  types.add<UIController>("UIController");
}

}  // namespace play
