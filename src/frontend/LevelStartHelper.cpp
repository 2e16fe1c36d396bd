/*
 * Turns a button's level number into a scene load: the number goes into both current-level records
 * first, then the scene named by it in decimal is requested, so 7 loads "7".
 */
#include "frontend/LevelStartHelper.h"

#include <string>

#include "frontend/MMControllerStatics.h"
#include "platform/Engine.h"
#include "play/LevelContainer.h"

namespace frontend {

void LevelStartHelper::StartLevelNow(int levelno) {
  platform::Engine& e = engine();
  if (auto* holder = play::LevelContainer::statics(e).instance.get()) holder->currentLevel = levelno;
  e.statics<MMControllerStatics>().currentLevel = levelno;
  e.scenes().load(std::string_view(std::to_string(levelno)));
}

void LevelStartHelper::reflect(platform::TypeBuilder<LevelStartHelper>& t) {
  t.op("StartLevelNow", &LevelStartHelper::StartLevelNow);
}

}  // namespace frontend
