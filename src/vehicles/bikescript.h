// The goal trigger on a vehicle: entering the level's goal zone plays the level controller's
// "Complete" state and ends the level successfully.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace play {
class GameManagerScript;
}

namespace vehicles {

/// On a vehicle object; owned by it. Holds a reference to the level controller, which it does not own.
class bikescript : public platform::Component {
public:
  /// When the scene starts it: finds the level controller by type (empty if the scene has none).
  void onStart() override;
  /// An object tagged "CompleteTag" entered: plays "Complete" on the animator of the level
  /// controller's object, then starts the controller's `LevelComplete` hosted by this component, so
  /// it ends with the vehicle. The controller's own guard lets only the first end of a level act.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<bikescript>& t);

private:
  /// The level controller of the scene.
  platform::Ref<play::GameManagerScript> gm;
};

}  // namespace vehicles
