/*
 * Lets the player step through the level scenes and ask for a replay of the best or last run. The
 * selected scene name is the shared state: onEnable picks it, step moves it, and refresh redraws
 * labels and buttons from the run records. Watching only leaves a request in the records service.
 */
#include "frontend/ReplayPicker.h"

#include <fmt/format.h>

#include "common/RunRecords.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace frontend {

namespace {

/// The catalogue's scenes after the menu: the levels and the stunt scenes.
std::vector<std::string> levelScenes(const platform::Engine& engine) {
  std::vector<std::string> out;
  const auto& scenes = engine.build().scenes;
  // Starts at 1 because entry 0 is the menu scene.
  for (std::size_t i = 1; i < scenes.size(); ++i) out.push_back(scenes[i].name);
  return out;
}

}  // namespace

void ReplayPicker::onEnable() {
  const std::vector<std::string> scenes = levelScenes(engine());
  // A selection made earlier is kept when the picker is enabled again. The first pick is the first
  // scene with a record, or the first scene of all when none has one.
  if (scene_.empty() && !scenes.empty()) {
    scene_ = scenes.front();
    const auto& records = engine().service<common::RunRecords>();
    for (const std::string& s : scenes)
      if (records.level(s)) {
        scene_ = s;
        break;
      }
  }
  refresh();
}

void ReplayPicker::PreviousLevel() { step(-1); }

void ReplayPicker::NextLevel() { step(+1); }

void ReplayPicker::step(int by) {
  const std::vector<std::string> scenes = levelScenes(engine());
  if (scenes.empty()) return;
  // A scene name that is not in the list counts as position 0.
  std::size_t at = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == scene_) at = i;
  const long n = static_cast<long>(scenes.size());
  // Wraps at both ends. The inner remainder can be negative, so n is added before the second one:
  // with 5 scenes, stepping -1 from 0 gives -1, then 4; stepping +1 from 4 gives 0. Signed
  // arithmetic keeps the -1 intact.
  scene_ = scenes[static_cast<std::size_t>(((static_cast<long>(at) + by) % n + n) % n)];
  refresh();
}

void ReplayPicker::refresh() {
  const common::RunRecords::Level* kept = engine().service<common::RunRecords>().level(scene_);
  const bool hasBest = kept && kept->bestSeconds;
  const bool hasLast = kept && !kept->lastResult.empty();
  if (platform::Text* t = levelText.get()) t->text = "Replays of " + common::levelName(scene_);
  if (platform::Text* t = bestText.get()) t->text = hasBest ? "Best " + common::clockText(*kept->bestSeconds) : "No best yet";
  if (platform::Text* t = lastText.get())
    t->text = !hasLast ? "No run yet"
              : kept->lastResult == "completed" ? "Last " + common::clockText(kept->lastSeconds)
                                                 : "Last: " + kept->lastResult;
  if (platform::Button* b = bestButton.get()) b->interactable = hasBest;
  if (platform::Button* b = lastButton.get()) b->interactable = hasLast;
}

void ReplayPicker::WatchBest() { watch(true); }

void ReplayPicker::WatchLast() { watch(false); }

void ReplayPicker::watch(bool best) {
  auto& records = engine().service<common::RunRecords>();
  const common::RunRecords::Level* kept = records.level(scene_);
  // Repeats the conditions that enable the buttons, since the operations can be called without a
  // button.
  if (!kept || (best ? !kept->bestSeconds : kept->lastResult.empty())) return;
  // Replaces a request that is still waiting.
  records.watch = common::RunRecords::WatchRequest{scene_, best ? common::RunRecords::Which::Best : common::RunRecords::Which::Last};
}

void ReplayPicker::reflect(platform::TypeBuilder<ReplayPicker>& t) {
  t.field("levelText", &ReplayPicker::levelText)
      .field("bestButton", &ReplayPicker::bestButton)
      .field("bestText", &ReplayPicker::bestText)
      .field("lastButton", &ReplayPicker::lastButton)
      .field("lastText", &ReplayPicker::lastText)
      .readOnly("scene", &ReplayPicker::scene_)
      .op("PreviousLevel", &ReplayPicker::PreviousLevel)
      .op("NextLevel", &ReplayPicker::NextLevel)
      .op("WatchBest", &ReplayPicker::WatchBest)
      .op("WatchLast", &ReplayPicker::WatchLast);
}

}  // namespace frontend
