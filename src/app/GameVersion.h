// The game's version, as `torvane --version` and the replays it records name it.
#pragma once

namespace app {

/// The version of this build ("0.1.0").
const char* gameVersion();

}  // namespace app
