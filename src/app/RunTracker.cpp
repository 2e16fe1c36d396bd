/*
 * Builds a LevelRun from engine signals in two steps: a loaded scene leaves a pending run, and the
 * end of that frame makes it current if a level controller exists. The analytics events then give
 * it a result through finish, which takes only the first one; the finished run stays in current_
 * until the next scene opens.
 */
#include "app/RunTracker.h"

#include "platform/core/Engine.h"
#include "play/GameManagerScript.h"

namespace app {

RunTracker::RunTracker(platform::Engine& engine) : engine_(engine) {
  analyticsListener_ = engine_.analytics().addListener([this](const platform::AnalyticsEvent& e) {
    if (e.name != "LevelProgression" || !e.param) return;
    if (*e.param == "Completed") finish("completed");
    else if (*e.param == "Failed") finish("failed");
  });
  sceneListener_ = engine_.signals().sceneLoaded.add([this](const std::string& name, int) { sceneOpened(name); });
  frameListener_ = engine_.signals().frameEnded.add([this] { frameEnded(); });
}

RunTracker::~RunTracker() {
  engine_.analytics().removeListener(analyticsListener_);
  engine_.signals().sceneLoaded.remove(sceneListener_);
  engine_.signals().frameEnded.remove(frameListener_);
}

void RunTracker::sceneOpened(const std::string& name) {
  // Ends a run still without a result as "left"; one that has its result is not told again.
  if (current_) finish("left");
  current_.reset();
  LevelRun run;
  run.scene = name;
  run.startFrame = engine_.time().frameCount();
  run.openedAt = engine_.time().time();
  // The revive's flag is still up: the level controller lowers it when the new scene enables it.
  run.revived = play::GameManagerScript::statics(engine_).checkpointactive;
  pending_ = run;
}

// The scene's objects are made by now; only a scene with a level controller is a level.
void RunTracker::frameEnded() {
  if (!pending_) return;
  LevelRun run = std::move(*pending_);
  pending_.reset();
  const play::GameManagerScript* level = engine_.findByType<play::GameManagerScript>();
  if (!level) return;
  // The driven vehicle is found by identity among the level's vehicles; with no match the index
  // stays 0.
  for (std::size_t i = 0; i < level->Vehicles.size(); ++i)
    if (level->Vehicles[i] && level->Vehicles[i].get() == level->Vehicle.get()) run.vehicle = static_cast<int>(i);
  current_ = std::move(run);
  started.notify(*current_);
}

void RunTracker::finish(std::string result) {
  if (!current_ || !current_->result.empty()) return;
  current_->result = std::move(result);
  current_->endFrame = engine_.time().frameCount();
  if (const play::GameManagerScript* level = engine_.findByType<play::GameManagerScript>())
    current_->seconds = level->clockRunSeconds();
  // Set before the listeners are told, so that lastEnded() already gives this run to them.
  lastEnded_ = current_;
  ended.notify(*lastEnded_);
}

}  // namespace app
