/*
 * Tracks one flip as a list of trigger points still to be entered. An Initialize method sets the
 * sequence flags and arm fills the matching list; StuntBoxTaken then shortens that list, and the
 * call that finds it empty runs StuntComplete, which resets the flags and notifies the level
 * controller. onStart has to run first, since a flip completed while gc is unset goes unreported.
 */
#include "play/StuntManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "play/GameManagerScript.h"
#include "play/StuntBox.h"
#include "play/UIController.h"

namespace play {

void StuntManager::onStart() {
  gc = engine().findByType<GameManagerScript>();
  uicon = engine().findByType<play::UIController>();
}

void StuntManager::clearTaken() {
  for (const auto& ref : allPoints)
    if (platform::Object* point = ref.get())
      if (auto* box = point->getComponent<StuntBox>()) box->isTaken = false;
}

// Appends without emptying the list, so pending should be empty on entry, as StuntBoxTaken leaves
// it on completion.
void StuntManager::arm(std::vector<platform::Ref<platform::Object>>& pending, const int (&order)[4]) {
  // A level with fewer than four points arms with those it has; reading past the list would crash.
  if (allPoints.size() < 4)
    engine().log().write(fmt::format("StuntManager on {}: allPoints holds {} of the four points; a flip needs only those",
                                     object().name(), allPoints.size()));
  for (int i : order)
    if (static_cast<std::size_t>(i) < allPoints.size()) pending.push_back(allPoints[static_cast<std::size_t>(i)]);
  clearTaken();
}

void StuntManager::InitializeBackFlip() {
  isStarted = true;
  isBF = true;
  static constexpr int order[4] = {0, 1, 2, 3};
  arm(BF, order);
}

void StuntManager::InitializeFrontFlip() {
  isFF = true;
  isStarted = true;
  static constexpr int order[4] = {2, 1, 0, 3};
  arm(FF, order);
}

void StuntManager::StuntBoxTaken(platform::Object* go) {
  // If both flags are set, the front flip takes precedence and BF stays untouched.
  std::vector<platform::Ref<platform::Object>>* pending = isFF ? &FF : isBF ? &BF : nullptr;
  if (!pending) return;
  // By identity: an object that is not pending leaves the list as it is.
  const auto it = std::find_if(pending->begin(), pending->end(),
                               [go](const platform::Ref<platform::Object>& p) { return p.get() == go; });
  // Points may be entered in any order: with 0, 1, 2, 3 pending, taking 2, 0 and 3 leaves 1, and
  // taking 1 completes the flip. A repeated take of 2 finds no match.
  if (it != pending->end()) pending->erase(it);
  if (pending->empty()) StuntComplete();
}

void StuntManager::StuntComplete() {
  // The flags drop before the report, so the controller is called with the tracker already idle.
  isBF = false;
  isFF = false;
  isStarted = false;
  clearTaken();
  if (GameManagerScript* controller = gc.get()) controller->StuntSuccessful();
}

void StuntManager::reflect(platform::TypeBuilder<StuntManager>& t) {
  using S = StuntManager;
  t.field("allPoints", &S::allPoints)
      .field("BF", &S::BF)
      .field("FF", &S::FF)
      .field("isBF", &S::isBF)
      .field("isFF", &S::isFF)
      .field("isStarted", &S::isStarted)
      .field("gc", &S::gc)
      .field("uicon", &S::uicon);
  t.op("InitializeBackFlip", &S::InitializeBackFlip)
      .op("InitializeFrontFlip", &S::InitializeFrontFlip)
      .op("StuntBoxTaken", &S::StuntBoxTaken)
      .op("StuntComplete", &S::StuntComplete);
}

}  // namespace play
