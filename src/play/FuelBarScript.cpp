/*
 * Registers the bar's image reference as a read-only field.
 */
#include "play/FuelBarScript.h"

#include "platform/ui/Image.h"

namespace play {

void FuelBarScript::reflect(platform::TypeBuilder<FuelBarScript>& t) { t.readOnly("fuelBar", &FuelBarScript::fuelBar); }

}  // namespace play
