#include "platform/AsyncSceneLoader.h"

#include <fmt/format.h>

#include "platform/Engine.h"

namespace platform {

std::shared_ptr<SceneLoadOperation> AsyncSceneLoader::loadAsync(std::string_view name) {
  const BuildSettings& build = engine_.build();
  const int index = build.sceneIndex(name);
  if (index < 0) {
    engine_.log().write(fmt::format("Scene \"{}\" is not in the build catalogue; the load is refused", name));
    return nullptr;
  }
  // The catalogue entry is copied here, on the main thread: the worker never touches the engine.
  const SceneEntry& entry = build.scenes[static_cast<std::size_t>(index)];
  SceneLoadOperation::Source source{entry.file, entry.document};
  return std::make_shared<SceneLoadOperation>(engine_, entry.name, index, std::move(source));
}

}  // namespace platform
