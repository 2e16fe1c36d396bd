#include "vehicles/registerVehicles.h"

#include "vehicles/CarRotate.h"
#include "vehicles/bikescript.h"
#include "vehicles/changecamerapose.h"

namespace vehicles {

void registerVehicles(platform::TypeRegistry& types) {
  types.add<CarRotate>("CarRotate");
  types.add<bikescript>("bikescript");
  types.add<changecamerapose>("changecamerapose");
}

}  // namespace vehicles
