/*
 * Plays a rewarded video on request and opens one more level when it pays. ShowVideo subscribes
 * through listenTo, raises waiting_ and asks the ad manager for the video; the result comes back
 * through the subscription into ended, which lowers the flag before it rewards. The unlocked count
 * belongs to the menu's controller, and refresh derives both the label and the button's state from
 * it.
 */
#include "frontend/RewardedUnlock.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "frontend/MMController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace frontend {

namespace {

MMController* menu(platform::Engine& e) { return MMController::statics(e).MMC.get(); }

// The reward's own rule: nothing more to open once the unlocked count reaches the level buttons.
bool everyLevelOpen(const MMController& m) {
  // The sign is tested first because a cast of -1 to an unsigned size would give a huge number and
  // read as every level open. With 10 buttons, a count of 9 still leaves one to open and 10 does
  // not.
  return m.LevelsUnlocked >= 0 && static_cast<std::size_t>(m.LevelsUnlocked) >= m.allLevels.size();
}

}  // namespace

void RewardedUnlock::onEnable() {
  say("");
  refresh();
}

void RewardedUnlock::onDestroy() {
  if (ads::AdsManager* manager = heard_.get()) manager->rewardedVideoEnded.remove(subscription_);
  heard_.reset();
  subscription_ = 0;
}

void RewardedUnlock::listenTo(ads::AdsManager& manager) {
  // A repeated press on the same manager keeps the one subscription instead of adding another.
  if (heard_.get() == &manager) return;
  // The old listener goes before subscription_ is overwritten, since that number is only good for
  // the manager that gave it.
  if (ads::AdsManager* old = heard_.get()) old->rewardedVideoEnded.remove(subscription_);
  // The listener holds a handle, not `this`, and checks it at each call, so a result can arrive
  // after the component is gone.
  platform::Ref<RewardedUnlock> self(this);
  subscription_ = manager.rewardedVideoEnded.add([self](bool paid) {
    if (RewardedUnlock* me = self.get()) me->ended(paid);
  });
  heard_ = &manager;
}

void RewardedUnlock::ShowVideo() {
  platform::Engine& e = engine();
  if (waiting_) return;  // its video is still on screen
  MMController* m = menu(e);
  if (!m || everyLevelOpen(*m)) {
    refresh();
    return;
  }
  ads::AdsManager* manager = ads::AdsManager::statics(e).Instance.get();
  if (!manager) {
    say("No video is ready yet. Try again in a moment.");
    return;
  }
  listenTo(*manager);
  // Raised before the request: a result delivered from inside the call would otherwise find the
  // flag down and be dropped by ended.
  waiting_ = true;
  if (!manager->ShowRewardedVideo(placement)) {
    waiting_ = false;
    say("No video is ready yet. Try again in a moment.");
    return;
  }
  say("");
}

void RewardedUnlock::ended(bool paid) {
  // Reading and clearing in one step means a second result for the same video finds false and pays
  // nothing.
  if (!std::exchange(waiting_, false)) return;  // a video someone else asked for
  if (!paid) {
    say("Video closed early: no level this time.");
    return;
  }
  MMController* m = menu(engine());
  if (!m) return;
  // The count before the reward shows whether a level really opened: 3 to 4 announces level 4,
  // while an unchanged count leaves the notice alone.
  const int before = m->LevelsUnlocked;
  m->RewardComplete();
  if (m->LevelsUnlocked > before && m->LevelsUnlocked >= 1)
    say(fmt::format("Thanks for watching! Level {} is open.", m->LevelsUnlocked));
  refresh();
}

// Without a menu the button is switched off and the label keeps its text. A count of 3 offers
// level 4.
void RewardedUnlock::refresh() {
  const MMController* m = menu(engine());
  const bool open = m && everyLevelOpen(*m);
  if (auto* button = getComponent<platform::Button>()) button->interactable = m && !open;
  platform::Text* t = label.get();
  if (!m || !t) return;
  // A stored count below one opens the first level, as the grid's buttons read it.
  t->text = open ? "Every level is open" : fmt::format("Watch a video: open level {}", std::max(m->LevelsUnlocked, 0) + 1);
}

void RewardedUnlock::say(const std::string& line) {
  if (platform::Text* t = notice.get()) t->text = line;
}

void RewardedUnlock::reflect(platform::TypeBuilder<RewardedUnlock>& t) {
  t.field("placement", &RewardedUnlock::placement)
      .field("notice", &RewardedUnlock::notice)
      .field("label", &RewardedUnlock::label)
      .readOnly("waiting", &RewardedUnlock::waiting_)
      .op("ShowVideo", &RewardedUnlock::ShowVideo);
}

}  // namespace frontend
