// The current-level holder keeps its first instance, and its level number, across scene loads.
#include "play/LevelContainer.h"

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerPlatform.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "play/registerPlay.h"

namespace play {
namespace {

TEST(LevelContainerTest, TheFirstHolderSurvivesAndLaterCopiesDestroyThemselves) {
  platform::TypeRegistry types;
  platform::registerPlatform(types);
  registerPlay(types);
  platform::tests::TestEngine run({.types = &types, .tempContent = false, .keepLog = false});
  platform::Engine& engine = run.engine();

  const nlohmann::json scene = {
      {"objects", {{{"id", 1}, {"name", "LevelHolder"}, {"components", {{{"type", "LevelContainer"}}}}}}}};
  engine.scenes().addScene("NewMainMenu", scene);
  engine.scenes().addScene("3", scene);
  ASSERT_EQ(LevelContainer::statics(engine).instance.get(), nullptr);
  ASSERT_TRUE(engine.openFirstScene("NewMainMenu"));

  LevelContainer* first = LevelContainer::statics(engine).instance.get();
  ASSERT_NE(first, nullptr);
  first->currentLevel = 3;

  for (const char* next : {"3", "NewMainMenu", "3"}) {
    ASSERT_TRUE(engine.scenes().load(std::string_view(next)));
    engine.runFrame();  // the load takes effect at the end of the frame
    engine.runFrame();  // the copy it brought is destroyed at the end of the next
    EXPECT_EQ(engine.findAllByType<LevelContainer>().size(), 1u) << next;
    EXPECT_EQ(LevelContainer::statics(engine).instance.get(), first) << next;
    EXPECT_EQ(first->currentLevel, 3);
  }
}

}  // namespace
}  // namespace play
