// Fuzz target: the preference file as it lies on disk. Whatever the bytes, the store opens (setting
// a bad file aside), keeps only 32-bit integers, and a store written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzEngine.h"
#include "platform/base/Log.h"
#include "platform/services/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = fuzz::fuzzFolder() / "preferences.json";
  std::filesystem::remove(file.string() + ".bad");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::Log log;
  log.setEchoToStderr(false);
  log.addListener([](std::string_view) {});
  std::map<std::string, int> read;
  {
    platform::PreferenceStore store(file, log);
    read = store.entries();
    store.setInt("fuzz.written", static_cast<int>(size));
    if (!store.flushIfChanged()) std::abort();  // the folder is writable: a save must succeed
    read["fuzz.written"] = static_cast<int>(size);
  }
  platform::PreferenceStore again(file, log);
  if (again.entries() != read) std::abort();  // what was saved is what reads back
  return 0;
}
