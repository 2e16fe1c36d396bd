/*
 * Fills the type registry with the vehicle components, each under a string spelled like its class
 * name.
 */
#include "vehicles/registerVehicles.h"

#include "vehicles/CarDamageController.h"
#include "vehicles/CarRotate.h"
#include "vehicles/DamageSmoke.h"
#include "vehicles/EnemyDamage.h"
#include "vehicles/HealthScript.h"
#include "vehicles/PlaneCollisions.h"
#include "vehicles/VehicleCollision.h"
#include "vehicles/bikescript.h"
#include "vehicles/changecamerapose.h"
#include "vehicles/helcopterlanding.h"

namespace vehicles {

void registerVehicles(platform::TypeRegistry& types) {
  // The string is independent of the class name: renaming a class does not change it, and a lookup
  // by name succeeds only with the string given here.
  types.add<CarRotate>("CarRotate");
  types.add<DamageSmoke>("DamageSmoke");
  types.add<HealthScript>("HealthScript");
  types.add<CarDamageController>("CarDamageController");
  types.add<EnemyDamage>("EnemyDamage");
  types.add<bikescript>("bikescript");
  types.add<changecamerapose>("changecamerapose");
  types.add<VehicleCollision>("VehicleCollision");
  types.add<PlaneCollisions>("PlaneCollisions");
  types.add<helcopterlanding>("helcopterlanding");
}

}  // namespace vehicles
