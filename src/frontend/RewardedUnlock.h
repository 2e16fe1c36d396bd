// The level grid's rewarded video: a button that plays a rewarded video through the ad manager and,
// once the video has paid, opens one more level (`MMController::RewardComplete`). A line on the grid
// tells the player what came of it: no video ready, a video closed before it paid, the level opened.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace ads {
class AdsManager;
}

namespace frontend {

/// On the video button of the level grid, beside the menu's `MMController` (found as `MMC`).
class RewardedUnlock : public platform::Component {
public:
  /// The ad manager's placement for the grid's videos (`Rewarded`).
  int placement = 6;
  /// The grid's line that says what came of a press.
  platform::Ref<platform::Text> notice;
  /// The button's own label: which level a video opens, or that every level is open.
  platform::Ref<platform::Text> label;

  /// Each time the grid shows: the label and the button follow the unlocked levels; the last
  /// notice is gone.
  void onEnable() override;
  /// Lets go of the ad manager's video results.
  void onDestroy() override;

  /// The button: asks the ad manager for a rewarded video, or says that none is ready. One press
  /// plays at most one video, and a video pays at most one level.
  void ShowVideo();

  static void reflect(platform::TypeBuilder<RewardedUnlock>& t);

private:
  void ended(bool paid);
  void refresh();
  void say(const std::string& line);
  void listenTo(ads::AdsManager& manager);

  // The manager whose results this button hears (one subscription for the button's life, so a
  // menu shown again, with a new button, never pays twice for one video).
  platform::Ref<ads::AdsManager> heard_;
  int subscription_ = 0;
  // A video this button asked for is playing and has not told how it ended.
  bool waiting_ = false;
};

}  // namespace frontend
