#include "vehicles/registerVehicles.h"

#include "vehicles/CarRotate.h"

namespace vehicles {

void registerVehicles(platform::TypeRegistry& types) { types.add<CarRotate>("CarRotate"); }

}  // namespace vehicles
