#include "app/registerAll.h"

#include "platform/registerPlatform.h"

namespace app {

void registerAll(platform::TypeRegistry& types) { platform::registerPlatform(types); }

const platform::TypeRegistry& gameTypes() {
  static platform::TypeRegistry registry;
  static const bool registered = (registerAll(registry), true);
  (void)registered;
  return registry;
}

}  // namespace app
