// The designer's scene watcher over a small content folder of its own: a scene, a prefab it uses
// twice and a prefab nested in that one. An edit of any of the three opens the scene again; the same
// bytes saved again do not; and a prefab name that would leave the content folder is never followed.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/SceneWatcher.h"
#include "app/registerAll.h"
#include "platform/TempDir.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"

namespace app::tests {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const json kScene = {{"objects", json::array({{{"id", 1}, {"name", "Yard"}},
                                              {{"id", 2}, {"prefab", "Shed"}, {"parent", 1}},
                                              {{"id", 3}, {"prefab", "Shed"}, {"parent", 1}}})}};
const json kShed = {{"objects", json::array({{{"id", "Shed"}, {"name", "Shed"}},
                                             {{"id", "Door"}, {"prefab", "Hinge"}, {"parent", "Shed"}}})}};
const json kHinge = {{"objects", json::array({{{"id", "Hinge"}, {"name", "Hinge"}}})}};

class Yard {
public:
  Yard() {
    fs::create_directories(content_ / "scenes");
    fs::create_directories(content_ / "prefabs");
    write("build.json", json{{"scenes", {"Yard"}}});
    write("scenes/Yard.json", kScene);
    write("prefabs/Shed.json", kShed);
    write("prefabs/Hinge.json", kHinge);
    run_ = std::make_unique<platform::tests::TestEngine>(
        platform::tests::EngineSetup{.types = &app::gameTypes(), .build = platform::BuildSettings::load(content_)});
    EXPECT_TRUE(engine().openFirstScene("Yard"));
    watcher_ = std::make_unique<SceneWatcher>(engine());
    run_->frames(2);
    run_->log().clear();
  }

  platform::Engine& engine() { return run_->engine(); }
  SceneWatcher& watcher() { return *watcher_; }
  const fs::path& content() const { return content_; }
  void write(const std::string& name, const json& doc) const { std::ofstream(content_ / name, std::ios::trunc) << doc.dump(); }
  /// Runs frames enough for a look at the files and the load after it; the log lines they wrote.
  std::vector<std::string> look() {
    run_->log().clear();
    run_->frames(20);
    return run_->log();
  }

private:
  platform::tests::TempDir dir_;
  fs::path content_ = dir_ / "content";
  std::unique_ptr<platform::tests::TestEngine> run_;
  std::unique_ptr<SceneWatcher> watcher_;
};

json renamed(json doc, const std::string& name) {
  doc["objects"][0]["name"] = name;
  return doc;
}

TEST(SceneWatcher, AnEditOfTheSceneOrAnyPrefabInItOpensItAgainTheSameBytesDoNot) {
  struct Edit {
    const char* file;
    json doc;
    std::vector<std::string> log;
  };
  const Edit edits[] = {
      {"scenes/Yard.json", renamed(kScene, "Garden"), {"Reloaded scene \"Yard\": scenes/Yard.json changed"}},
      {"prefabs/Shed.json", renamed(kShed, "Barn"), {"Reloaded scene \"Yard\": prefabs/Shed.json changed"}},
      {"prefabs/Hinge.json", renamed(kHinge, "Latch"), {"Reloaded scene \"Yard\": prefabs/Hinge.json changed"}},
      {"scenes/Yard.json", kScene, {}},
  };
  for (const Edit& e : edits) {
    Yard yard;
    yard.write(e.file, e.doc);
    EXPECT_EQ(yard.look(), e.log) << e.file;
    const std::string shown = e.doc["objects"][0]["name"];
    EXPECT_NE(yard.engine().findByName(shown), nullptr) << e.file << ": the running scene shows " << shown;
  }
}

TEST(SceneWatcher, NeverFollowsAPrefabNameOutOfTheContentFolder) {
  Yard yard;
  // An edit names a prefab beside the content folder; the loader refuses it, and so does the watcher.
  const fs::path outside = yard.content().parent_path() / "Outside.json";
  std::ofstream(outside) << kHinge.dump();
  json scene = kScene;
  scene["objects"].push_back({{"id", 4}, {"prefab", "../Outside"}});
  yard.write("scenes/Yard.json", scene);
  const std::vector<std::string> refused = yard.look();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("staying on scene \"Yard\""), std::string::npos) << refused[0];
  EXPECT_EQ(yard.watcher().files(), (std::vector<fs::path>{yard.content() / "scenes/Yard.json", yard.content() / "prefabs/Shed.json",
                                                          yard.content() / "prefabs/Hinge.json"}));

  std::ofstream(outside, std::ios::trunc) << renamed(kHinge, "Elsewhere").dump();
  EXPECT_EQ(yard.look(), std::vector<std::string>{}) << "a file outside the content is not watched";
}

}  // namespace
}  // namespace app::tests
