// Fuzz target: a scene file as the game reads it. The bytes go through the file reader's limits and
// parser, the loader (prefabs of the game's content included) and, when the document is sound,
// into the engine as live objects that then play two frames and are destroyed.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzEngine.h"
#include "platform/scene/SceneDefinition.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::VirtualClock* clock = nullptr;
  static auto engine = fuzz::makeEngine(fuzz::gameBuild(), &clock);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nlohmann::json document = platform::SceneFile::parse(text, "fuzz.json");
    const platform::SceneDefinition definition = platform::SceneLoader::read(document, "fuzz.json", engine->scenes());
    engine->instantiate(definition);
    fuzz::frames(*engine, *clock, 2);
  } catch (const std::runtime_error&) {
    // Refused with a message (SceneError is one): what a malformed file should get.
  }
  for (platform::Object* root : engine->roots()) engine->destroy(*root);
  fuzz::frames(*engine, *clock, 1);
  return 0;
}
