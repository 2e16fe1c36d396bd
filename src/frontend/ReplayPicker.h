// The level grid's replay strip: pick a level with the arrows, then watch its best run or its last
// one. What is kept comes from `common::RunRecords`; the watching itself is the app's (the window
// plays the replay once the frame is over).
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace frontend {

/// On the strip's object of the level grid; every reference is to a part of the strip.
class ReplayPicker : public platform::Component {
public:
  /// "Replays of level 3".
  platform::Ref<platform::Text> levelText;
  /// Watches the best run; not interactable while the level has none.
  platform::Ref<platform::Button> bestButton;
  platform::Ref<platform::Text> bestText;
  /// Watches the last kept run; not interactable while the level has none.
  platform::Ref<platform::Button> lastButton;
  platform::Ref<platform::Text> lastText;

  /// Shows the level picked last (the first with kept runs at first) and what is kept of it.
  void onEnable() override;

  /// The arrows: the previous or next level scene of the catalogue, round the ends.
  void PreviousLevel();
  void NextLevel();
  /// Asks to watch the level's best (last) run; nothing when none is kept.
  void WatchBest();
  void WatchLast();

  /// The level scene shown.
  const std::string& scene() const { return scene_; }

  static void reflect(platform::TypeBuilder<ReplayPicker>& t);

private:
  void step(int by);
  void refresh();
  void watch(bool best);

  std::string scene_;
};

}  // namespace frontend
