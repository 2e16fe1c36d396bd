#include "platform/scene/AsyncSceneLoader.h"

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/scene/SceneManager.h"

namespace platform {

std::shared_ptr<SceneLoadOperation> AsyncSceneLoader::loadAsync(std::string_view name) {
  const BuildSettings& build = scenes_.settings();
  const int index = build.sceneIndex(name);
  if (index < 0) {
    log_.write(fmt::format("Scene \"{}\" is not in the build catalogue; the load is refused", name));
    return nullptr;
  }
  // The catalogue entry is copied here, on the main thread: the worker never touches the engine.
  const SceneEntry& entry = build.scenes[static_cast<std::size_t>(index)];
  SceneLoadOperation::Source source{entry.file, entry.document};
  return std::make_shared<SceneLoadOperation>(scenes_, entry.name, index, std::move(source));
}

}  // namespace platform
