#include "combat/registerCombat.h"

namespace combat {

void registerCombat(platform::TypeRegistry& types) {
  (void)types;
}

}  // namespace combat
