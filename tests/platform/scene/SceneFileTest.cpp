// Scene files are refused past a sane size and depth before anything walks their tree, and asset
// names resolve inside the content folder or not at all.
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"
#include "platform/TempDir.h"
#include "platform/scene/BuildSettings.h"

namespace platform::tests {
namespace {

std::string nested(int levels, const std::string& open = "[", const std::string& close = "]") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

TEST(SceneFileTest, CountsNestingOutsideStrings) {
  struct Case {
    const char* text;
    int depth;
  };
  for (const Case& c : {Case{"{}", 1}, Case{R"({"a": [1, {"b": []}]})", 4}, Case{R"({"a": "[[[[{{{{"})", 1},
                        Case{R"({"a": "\"[[[", "b": [[]]})", 3}, Case{"]]]][[", 2}, Case{"42", 0}})
    EXPECT_EQ(SceneFile::depth(c.text), c.depth) << c.text;
  EXPECT_EQ(SceneFile::depth(nested(1000), 10), 11) << "stops counting past the limit";
}

TEST(SceneFileTest, RefusesDeepLargeAndBrokenTextsWithTheLabel) {
  struct Case {
    std::string text;
    const char* message;
  };
  const std::string deep = R"({"objects": [{"id": 1, "components": [{"type": "Probe", "v": )" + nested(200000) + "}]}]}";
  for (const Case& c : {Case{deep, "scenes/7.json: the file nests more than 64 levels deep"},
                        Case{std::string(SceneFile::maxBytes + 1, ' '), "scenes/7.json: the file is larger than 32 MiB"},
                        Case{R"({"objects": [)", "scenes/7.json: not valid JSON"}}) {
    try {
      SceneFile::parse(c.text, "scenes/7.json");
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(SceneFile::parse(nested(SceneFile::maxDepth), "ok").dump(), nested(SceneFile::maxDepth));
}

// A level whose file nests 200,000 levels deep is refused with the usual message; the game stays on
// the scene it had. Before the limit this overflowed the stack while the loader copied the tree.
TEST(SceneFileTest, ADeeplyNestedSceneFileIsRefusedAndTheGameStaysOnItsScene) {
  TempDir root;
  const auto content = root / "content";
  std::filesystem::create_directories(content / "scenes");
  writeFile(content / "build.json", R"({"scenes": ["Menu", "1"]})");
  writeFile(content / "scenes" / "Menu.json", R"({"objects": [{"id": 1, "name": "MenuObject"}]})");
  writeFile(content / "scenes" / "1.json",
            R"({"objects": [{"id": 1, "name": "Deep", "components": [{"type": "Probe", "v": )" + nested(200000, "{\"a\":", "}") +
                "}]}]}");
  EngineHarness h(60, BuildSettings::load(content));
  ASSERT_TRUE(h.engine().openFirstScene("Menu"));
  // Both ways in: the plain load and the read-ahead that the loading screens use.
  for (bool ahead : {false, true}) {
    if (ahead) {
      auto op = h.engine().readAhead().loadAsync("1");
      ASSERT_NE(op, nullptr);
      op->waitUntilReady();
      op->activate();
    } else {
      ASSERT_TRUE(h.engine().scenes().load(1));
    }
    h.frames(1);
    EXPECT_EQ(h.engine().scenes().activeName(), "Menu");
    EXPECT_TRUE(h.logged({"scenes/1.json: the file nests more than 64 levels deep; staying on scene \"Menu\""}));
    EXPECT_NE(h.engine().findByName("MenuObject"), nullptr);
  }
}

TEST(SceneFileTest, AssetNamesResolveInsideTheirContentFolder) {
  BuildSettings build;
  build.contentDir = "/game/content";
  EXPECT_EQ(build.asset("textures", "blip", ".png"), std::filesystem::path("/game/content/textures/blip.png"));
  EXPECT_EQ(build.asset("sounds", "cars/horn", ".wav"), std::filesystem::path("/game/content/sounds/cars/horn.wav"));
  EXPECT_EQ(build.asset("meshes", "a..b.obj", ""), std::filesystem::path("/game/content/meshes/a..b.obj"));
  for (const char* name : {"", "/tmp/x", "//tmp/x", "../x", "a/../../x", "a/..", "./x", "a//b", "a/", "a\\..\\x",
                           "..", "."}) {
    EXPECT_EQ(build.asset("textures", name, ".png"), std::nullopt) << name;
  }
  EXPECT_EQ(build.asset("textures", std::string_view("a\0b", 3), ".png"), std::nullopt);
}

}  // namespace
}  // namespace platform::tests
