// The game's car controller: the car package's driving, with the game's damage rules in its
// contact handling (the player's car hurts the enemies it hits hard) and in its overturn reset
// (an overturned player's car is destroyed instead of being set upright).
#pragma once

#include "platform/core/TypeRegistry.h"
#include "platform/vehicles/CarController.h"

namespace platform {
struct Collision;
}

namespace vehicles {

/// On a car or truck in place of the package's controller; owned by its object. Only a car tagged
/// "Player" applies the rules; every other car ignores its hard contacts (no damage, no sound).
class CarDamageController : public platform::CarController {
public:
  /// The overturn check, run by the car's health component on each of the player's contacts:
  /// with `automaticReset` on, a roll strictly between 60 and 300 degrees and no reset done yet,
  /// `resetTimer` grows by the last frame time; at 0.01 s or more the car's own `HealthScript`
  /// takes 300 and `resetDone` is set, so it happens once per car.
  void ResetCar() override;
  /// A hard contact of the player's car: an enemy hit takes 2 x the player's body speed when the
  /// speed value is at least 2, else 2.5 x its own body speed; then the crash sound plays.
  void onHardContact(const platform::Collision& collision) override;

  static void reflect(platform::TypeBuilder<CarDamageController>& t);
};

}  // namespace vehicles
