#include "app/registerAll.h"

#include "ads/registerAds.h"
#include "platform/registerPlatform.h"

namespace app {

void registerAll(platform::TypeRegistry& types) {
  platform::registerPlatform(types);
  ads::registerAds(types);
}

const platform::TypeRegistry& gameTypes() {
  static platform::TypeRegistry registry;
  static const bool registered = (registerAll(registry), true);
  (void)registered;
  return registry;
}

}  // namespace app
