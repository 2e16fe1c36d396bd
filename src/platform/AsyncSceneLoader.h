// Starts asynchronous scene loads: the scene's file is read and parsed off the main thread while a
// loading screen shows its progress, and the scene opens when the game activates the load.
#pragma once

#include <memory>
#include <string_view>

#include "platform/SceneLoadOperation.h"

namespace platform {

class Engine;

/// A platform service (`engine.service<AsyncSceneLoader>()`), made on first use and kept by the engine.
class AsyncSceneLoader {
public:
  explicit AsyncSceneLoader(Engine& engine) : engine_(engine) {}

  /// Starts reading catalogue scene `name`; the caller owns the operation and activates it to
  /// open the scene. Null, with the same log line as a refused load, for a name outside the
  /// catalogue.
  std::shared_ptr<SceneLoadOperation> loadAsync(std::string_view name);

private:
  Engine& engine_;
};

}  // namespace platform
