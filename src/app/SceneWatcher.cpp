#include "app/SceneWatcher.h"

#include <fstream>
#include <functional>
#include <set>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFile.h"

namespace app {

namespace {

namespace fs = std::filesystem;

struct Stamp {
  bool exists = false;
  bool regular = false;
  fs::file_time_type written{};
  std::uintmax_t size = 0;
};

Stamp stampOf(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  Stamp s;
  if (ec || !fs::exists(status)) return s;
  s.exists = true;
  s.regular = fs::is_regular_file(status);
  if (!s.regular) return s;
  s.written = fs::last_write_time(file, ec);
  s.size = fs::file_size(file, ec);
  return s;
}

// The file's bytes, as far as the loader would read them; nothing for what is not a plain file (a
// pipe would hold the game's frame until someone wrote to it).
std::optional<std::string> bytesOf(const fs::path& file, const Stamp& stamp) {
  if (!stamp.regular) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[16 * 1024];
  while (in && text.size() <= platform::SceneFile::maxBytes) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

std::uint64_t digestOf(const std::optional<std::string>& bytes) {
  return bytes ? std::hash<std::string_view>{}(*bytes) ^ 0x9e3779b97f4a7c15ull : 0;
}

// The prefab names a document instances ("prefab" of its top-level entries), in order.
std::vector<std::string> prefabsOf(const std::optional<std::string>& bytes, const std::string& label) {
  std::vector<std::string> names;
  if (!bytes) return names;
  nlohmann::json doc;
  try {
    doc = platform::SceneFile::parse(*bytes, label);
  } catch (const std::exception&) {
    return names;  // the load says what is wrong with it
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return names;
  for (const auto& entry : doc["objects"])
    if (entry.is_object() && entry.contains("prefab") && entry["prefab"].is_string())
      names.push_back(entry["prefab"].get<std::string>());
  return names;
}

}  // namespace

SceneWatcher::SceneWatcher(platform::Engine& engine) : engine_(engine) {
  frameListener_ = engine_.signals().frameEnded.add([this] { frameEnded(); });
  loadListener_ = engine_.signals().sceneLoaded.add([this](const std::string& name, int index) { sceneLoaded(name, index); });
  lastPoll_ = engine_.time().realtimeSinceStartup();
  watch(engine_.scenes().activeIndex());
  engine_.log().write("Watching the open scene's file and its prefabs; a change opens the scene again");
}

SceneWatcher::~SceneWatcher() {
  engine_.signals().frameEnded.remove(frameListener_);
  engine_.signals().sceneLoaded.remove(loadListener_);
}

std::vector<fs::path> SceneWatcher::files() const {
  std::vector<fs::path> out;
  for (const File& f : files_) out.push_back(f.path);
  return out;
}

void SceneWatcher::watch(int sceneIndex) {
  files_.clear();
  const platform::SceneManager& scenes = engine_.scenes();
  const auto& catalogue = scenes.settings().scenes;
  if (sceneIndex < 0 || sceneIndex >= static_cast<int>(catalogue.size())) return;
  const platform::SceneEntry& entry = catalogue[static_cast<std::size_t>(sceneIndex)];
  if (entry.document) return;  // made in memory: no file to watch

  // The scene's file, then every prefab it instances, breadth first; a prefab named twice is
  // watched once, and a name that holds a path is never looked up (it could leave the content).
  std::set<std::string> seen;
  std::vector<std::pair<fs::path, std::string>> queue{{entry.file, scenes.sceneLabel(sceneIndex)}};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    File f;
    f.path = queue[i].first;
    f.label = queue[i].second;
    const Stamp stamp = stampOf(f.path);
    const std::optional<std::string> bytes = bytesOf(f.path, stamp);
    f.exists = stamp.exists;
    f.written = stamp.written;
    f.size = stamp.size;
    f.digest = digestOf(bytes);
    for (const std::string& name : prefabsOf(bytes, f.label))
      if (seen.insert(name).second)
        if (std::optional<fs::path> file = scenes.prefabFile(name)) queue.emplace_back(*file, fmt::format("prefabs/{}.json", name));
    files_.push_back(std::move(f));
  }
}

void SceneWatcher::poll() {
  lastPoll_ = engine_.time().realtimeSinceStartup();
  if (reloading_) return;  // the load asked for has not been tried yet
  std::string changed;
  for (File& f : files_) {
    const Stamp stamp = stampOf(f.path);
    if (stamp.exists == f.exists && stamp.written == f.written && stamp.size == f.size) continue;
    const std::uint64_t digest = digestOf(bytesOf(f.path, stamp));
    const bool differs = stamp.exists != f.exists || digest != f.digest;
    f.exists = stamp.exists;
    f.written = stamp.written;
    f.size = stamp.size;
    f.digest = digest;
    if (differs) changed += (changed.empty() ? "" : ", ") + f.label;
  }
  if (changed.empty()) return;
  // A load the game asked for is about to open another scene, whose files are watched then.
  if (engine_.scenes().pending()) return;
  const int index = engine_.scenes().activeIndex();
  if (index < 0 || !engine_.scenes().load(index)) return;
  reloading_ = index;
  changed_ = changed;
  // The changed documents may instance other prefabs now: watch those too, whether or not the
  // load succeeds, so that mending a broken one is seen.
  watch(index);
}

void SceneWatcher::frameEnded() {
  // A load asked for by the last poll has been tried at this frame's end; when it did not take
  // effect, the loader has said why and the scene runs on as it was.
  reloading_.reset();
  if (engine_.time().realtimeSinceStartup() - lastPoll_ + 1e-9 >= pollSeconds) poll();
}

void SceneWatcher::sceneLoaded(const std::string& name, int index) {
  const bool ours = reloading_ && *reloading_ == index;
  reloading_.reset();
  watch(index);
  if (!ours) return;
  // As a restart of the level: whatever screen had stopped the game, the new scene runs.
  engine_.time().setTimeScale(1);
  engine_.log().write(fmt::format("Reloaded scene \"{}\": {} changed", name, changed_));
}

}  // namespace app
