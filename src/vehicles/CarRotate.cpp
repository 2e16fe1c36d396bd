#include "vehicles/CarRotate.h"

namespace vehicles {

void CarRotate::reflect(platform::TypeBuilder<CarRotate>& t) { t.field("crashed", &CarRotate::crashed); }

}  // namespace vehicles
