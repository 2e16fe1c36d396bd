// Starts asynchronous scene loads: the scene's file is read and parsed off the main thread while a
// loading screen shows its progress, and the scene opens when the game activates the load.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/SceneLoadOperation.h"

namespace platform {

class Log;
class SceneManager;

/// Owned by the engine (`engine.readAhead()`) for its whole life.
class AsyncSceneLoader {
public:
  /// Reads `scenes`' catalogue and writes refusals to `log`; both must outlive it.
  AsyncSceneLoader(SceneManager& scenes, Log& log) : scenes_(scenes), log_(log) {}

  /// Starts reading catalogue scene `name`; the caller owns the operation and activates it to
  /// open the scene. Null, with the same log line as a refused load, for a name outside the
  /// catalogue.
  std::shared_ptr<SceneLoadOperation> loadAsync(std::string_view name);

private:
  SceneManager& scenes_;
  Log& log_;
};

}  // namespace platform
