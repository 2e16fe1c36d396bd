// The game's models: every OBJ in content/meshes reads with its palette, and every model a prefab
// or scene draws is one of them, so a misspelt name or material shows up here rather than as a
// vehicle without a body and a log line in play.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Mesh.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path content = TORVANE_CONTENT_DIR;

// Every "mesh" a MeshRenderer of shape 5 (a model file) names in a scene or prefab document,
// overrides included.
void collect(const json& j, std::set<std::string>& names) {
  if (j.is_object()) {
    if (j.value("type", "") == "MeshRenderer" && j.value("shape", 0) == 5 && j.contains("mesh")) names.insert(j["mesh"].get<std::string>());
    if (j.contains("MeshRenderer") && j["MeshRenderer"].is_object() && j["MeshRenderer"].contains("mesh"))
      names.insert(j["MeshRenderer"]["mesh"].get<std::string>());
    for (const auto& [k, v] : j.items()) collect(v, names);
  } else if (j.is_array()) {
    for (const auto& v : j) collect(v, names);
  }
}

TEST(ContentModelsTest, EveryModelReadsAndEveryModelTheContentDrawsExists) {
  std::set<std::string> models;
  for (const auto& f : fs::directory_iterator(content / "meshes")) {
    if (f.path().extension() != ".obj") continue;
    std::string error;
    const auto mesh = platform::Mesh::readObj(f.path(), error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_FALSE(mesh->indices.empty()) << f.path();
    // Models are things of the game's world: none is bigger than a ship or smaller than a pedal.
    const platform::Vec3 size = mesh->boundsMax() - mesh->boundsMin();
    EXPECT_LT(std::max({size.x, size.y, size.z}), 100.0f) << f.path();
    EXPECT_GT(std::max({size.x, size.y, size.z}), 0.05f) << f.path();
    models.insert(f.path().stem().string());
  }
  EXPECT_GT(models.size(), 20u);

  std::set<std::string> drawn;
  for (const char* folder : {"prefabs", "scenes"})
    for (const auto& f : fs::directory_iterator(content / folder)) {
      std::ifstream in(f.path());
      collect(json::parse(in), drawn);
    }
  EXPECT_FALSE(drawn.empty());
  for (const std::string& name : drawn) EXPECT_TRUE(models.count(name)) << "the content draws \"" << name << "\", which content/meshes does not have";
}

}  // namespace
