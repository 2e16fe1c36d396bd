/*
 * Hands out the version text fixed by a build-time macro.
 */
#include "app/GameVersion.h"

namespace app {

const char* gameVersion() { return TORVANE_VERSION; }

}  // namespace app
