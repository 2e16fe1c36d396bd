/*
 * Runs a level's panels, sounds and time scale, and stores the coins and unlocks earned in it.
 * onStart looks up the level controller and the vehicle's control glue that later calls use, and
 * freezes time while a briefing is open. Pausing and both endings set the time scale to 0, and the
 * handlers that leave those panels set it back to 1. Interstitials and delayed steps run as
 * sequences that continue after the starting call has returned. Coins and the unlock count live in
 * the preference store, and UpdateCoins reads the balance back from there for display.
 */
#include "play/UIController.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "common/CrashFlag.h"
#include "common/MMControllerStatics.h"
#include "common/ProgressKeys.h"
#include "common/RunRecords.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"
#include "play/LevelContainer.h"

namespace play {

namespace {

constexpr int kLevelReward = 100;
// Points needed for one payout, followed by the coins it pays; the two numbers are equal but
// independent of each other.
constexpr int kDriftPayoutPoints = 1000;
constexpr int kDriftPayoutCoins = 1000;
// The unlock by play stops once this many levels are unlocked; the rewarded unlock of the menu
// raises the count beyond it.
constexpr int kLastUnlockByPlay = 8;
constexpr int kBigBannerPlacement = 9;
constexpr int kPausePlacement = 3;
constexpr int kCompletePlacement = 4;
constexpr int kFailPlacement = 5;

// An unset reference is skipped, which is what lets a scene leave out optional panels.
void show(const platform::Ref<platform::Object>& object, bool active) {
  if (object) object->setActive(active);
}

// The whole text as a decimal int, or nothing ("7" is 7; "7a", "", "Stunt" and out-of-range digits
// are not numbers).
std::optional<int> decimal(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use, so the end check is what rejects "7a". A
  // leading minus is accepted: "-3" gives -3.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// a + b, held at the int range instead of overflowing.
int saturatingAdd(int a, int b) {
  // The sum is formed in the wider type because int overflow is undefined. With a = 2147483600 and
  // b = 100 it is 2147483700, which is then held at 2147483647.
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Null while no ads manager exists, so callers test the result before using it.
ads::AdsManager* adsManager(platform::Engine& engine) { return ads::AdsManager::statics(engine).Instance.get(); }

}  // namespace

// The strings are the names by which fields, operations and sequences are looked up, so renaming a
// C++ member must leave its string alone unless the users of that name change too. The sequence
// names match those passed to startSequence.
void UIController::reflect(platform::TypeBuilder<UIController>& b) {
  b.field("InGameUI", &UIController::InGameUI)
      .field("PausePanel", &UIController::PausePanel)
      .field("LevelCompleteP", &UIController::LevelCompleteP)
      .field("LevelFailedP", &UIController::LevelFailedP)
      .field("briefPanel", &UIController::briefPanel)
      .field("levelStartPanel", &UIController::levelStartPanel)
      .field("PauseButton", &UIController::PauseButton)
      .field("MideBriefPanel", &UIController::MideBriefPanel)
      .field("loading", &UIController::loading)
      .field("TimerTick", &UIController::TimerTick)
      .field("TutorialPanel", &UIController::TutorialPanel)
      .field("tilt", &UIController::tilt)
      .field("airbrakes", &UIController::airbrakes)
      .field("throttle", &UIController::throttle)
      .staticField("tut", &Statics::tut)
      .field("stunt", &UIController::stunt)
      .field("summarytext", &UIController::summarytext)
      .field("coinstext", &UIController::coinstext)
      .field("nextlevel", &UIController::nextlevel)
      .field("extraTime", &UIController::extraTime)
      .field("direction", &UIController::direction)
      .field("showCoins", &UIController::showCoins)
      .field("DriftText", &UIController::DriftText)
      .readOnly("gm", &UIController::gm)
      .field("CheckPointUi", &UIController::CheckPointUi)
      .readOnly("cr", &UIController::cr)
      .field("RewardVideoPOpup", &UIController::RewardVideoPOpup)
      .field("VideoNotAvalible", &UIController::VideoNotAvalible)
      .field("TotalStuntsTex", &UIController::TotalStuntsTex)
      .field("runTimeText", &UIController::runTimeText)
      .field("bestTimeText", &UIController::bestTimeText)
      .field("newBestMark", &UIController::newBestMark)
      .field("rewardText", &UIController::rewardText)
      .field("unlockText", &UIController::unlockText)
      .field("failTitle", &UIController::failTitle)
      .field("failText", &UIController::failText)
      .field("coinClip", &UIController::coinClip)
      .field("completeClip", &UIController::completeClip)
      .field("failClip", &UIController::failClip)
      .readOnly("t", &UIController::t)
      .readOnly("score_temp", &UIController::score_temp)
      .op("HintOk", &UIController::HintOk)
      .op("StartLevel", &UIController::StartLevel)
      .op("StartLevelsub", &UIController::StartLevelsub)
      .op("BriefEndOk", &UIController::BriefEndOk)
      .op("PauseGame", &UIController::PauseGame)
      .op("ResumeGame", &UIController::ResumeGame)
      .op("LevelComlete", &UIController::LevelComlete)
      .op("LevelFailed", &UIController::LevelFailed)
      .op("Restart", &UIController::Restart)
      .op("RevivePlayer", &UIController::RevivePlayer)
      .op("BackToMM", &UIController::BackToMM)
      .op("LoadNextLevel", &UIController::LoadNextLevel)
      .op("UpdateStunt", &UIController::UpdateStunt)
      .op("UpdateCoins", &UIController::UpdateCoins)
      .op("GiveCoins", &UIController::GiveCoins)
      .op("UpdateDriftPoints", &UIController::UpdateDriftPoints)
      .op("WatchVideo", &UIController::WatchVideo)
      .op("RotateAngelCar", &UIController::RotateAngelCar)
      .sequence("Tutorial", &UIController::Tutorial)
      .sequence("cf", &UIController::cf)
      .sequence("PauseAd", &UIController::PauseAd)
      .sequence("GameplayAd", &UIController::GameplayAd)
      .sequence("GameplayAdFail", &UIController::GameplayAdFail)
      .sequence("Loading", &UIController::Loading)
      .sequence("GameFinishLoading", &UIController::GameFinishLoading)
      .sequence("Notavail", &UIController::Notavail);
}

void UIController::onStart() {
  platform::Engine& e = engine();
  e.analytics().customEvent("LevelStarted" + e.scenes().activeName());
  // gm comes first: the vehicle lookup, the briefing line and UpdateStunt below all read it.
  // Without a controller, cr stays null and the flip totals count as 0.
  gm = e.findByType<GameManagerScript>();
  cr = gm && gm->Vehicle ? gm->Vehicle->getComponent<common::CrashFlag>() : nullptr;
  const int totalStunt = gm ? gm->TotalStunt : 0;
  // A level without flips keeps its own briefing line rather than asking for 0 flips.
  if (summarytext && totalStunt > 0)
    summarytext->text = fmt::format("Perform {} Front or Back Flips to complete the level.", totalStunt);
  UpdateStunt();
  // The briefing holds the level: the clock starts when the player starts the level.
  if (briefPanel && briefPanel->activeInHierarchy()) e.time().setTimeScale(0);
}

void UIController::HintOk() {
  playClick();
  // StartLevel plays the click as well. Both calls restart the same source, so the second starts
  // the click over instead of layering another on top.
  StartLevel();
  show(briefPanel, false);
}

void UIController::StartLevel() {
  playClick();
  // Releases the stop that onStart applied for an open briefing.
  engine().time().setTimeScale(1);
  show(InGameUI, true);
  // The flag is cleared inside Tutorial, not here, so a scene without a tutorial panel leaves the
  // tutorial due for a later level.
  if (statics(engine()).tut && TutorialPanel) startSequence(Tutorial(), "Tutorial");
  show(levelStartPanel, false);
}

void UIController::StartLevelsub() {
  engine().time().setTimeScale(1);
  setCameraListener(true);
  show(InGameUI, true);
  show(PausePanel, false);
}

void UIController::BriefEndOk() {
  show(MideBriefPanel, false);
  engine().time().setTimeScale(1);
}

void UIController::PauseGame() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->ShowBigBanner(kBigBannerPlacement);
  playClick();
  // Stops scaled time only; sequences that wait with waitReal keep counting while the pause panel
  // is open.
  e.time().setTimeScale(0);
  setCameraListener(false);
  show(InGameUI, false);
  show(PausePanel, true);
  setTickVolume(0);
  startSequence(PauseAd(), "PauseAd");
  // This event carries the active scene's index, whereas the completion, failure and restart
  // events carry currentLevel(), so the two numbers need not agree.
  e.analytics().customEvent(fmt::format("Level{}: PauseClicked", e.scenes().activeIndex()));
}

void UIController::ResumeGame() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->HideBigBanner();
  playClick();
  e.time().setTimeScale(1);
  setCameraListener(true);
  show(InGameUI, true);
  show(PausePanel, false);
  // Sets full volume rather than the volume from before the pause, so a tick source set up at
  // another level ends at 1 after a resume.
  setTickVolume(1);
}

void UIController::LevelComlete() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->ShowBigBanner(kBigBannerPlacement);
  e.log().write("UiComplete");
  playOneShot(completeClip);
  e.time().setTimeScale(0);
  show(LevelCompleteP, true);
  show(InGameUI, false);
  showTimeAgainstBest();
  // The sequence asks for its interstitial a frame later, by which time the unlock and the coins
  // below have been stored.
  startSequence(GameplayAd(), "GameplayAd");

  // Only the highest unlocked level unlocks the next, and play unlocks no further than level 9.
  const int unlocked = e.prefs().getInt(ProgressKeys::levelsUnlocked, ProgressKeys::levelsUnlockedCompletionDefault);
  const std::string& sceneName = e.scenes().activeName();
  // Clears any text already in the label, so a run that unlocks nothing shows an empty line.
  if (unlockText) unlockText->text.clear();
  if (std::optional<int> level = decimal(sceneName)) {
    // With 4 levels unlocked, finishing level 4 stores 5, while replaying level 2 changes nothing.
    // With 8 unlocked, finishing level 8 stores 9; from then on the second test fails and play
    // unlocks no more.
    if (*level >= unlocked && unlocked <= kLastUnlockByPlay) {
      const int next = saturatingAdd(*level, 1);
      e.prefs().setInt(ProgressKeys::levelsUnlocked, next);
      e.log().write(fmt::format("Levels after 10 {}", next));
      if (unlockText) unlockText->text = fmt::format("Level {} unlocked", next);
    }
  } else {
    // A scene outside the numbered levels (a stunt scene, a test scene) still pays its reward.
    e.log().write(fmt::format("Scene \"{}\" is not a numbered level; no level unlocked", sceneName));
  }

  // Paid on each completion, replays and unnumbered scenes included, since it stands outside the
  // unlock test.
  e.prefs().setInt(ProgressKeys::coins, saturatingAdd(e.prefs().getInt(ProgressKeys::coins, ProgressKeys::coinsDefault), kLevelReward));
  if (rewardText) rewardText->text = fmt::format("+{}", kLevelReward);

  // The number reported here comes from the level container, not from the scene name parsed above,
  // and is 0 when there is no container.
  const int level = currentLevel();
  e.log().write(fmt::format("Level{} Completed", level));
  e.analytics().sdkEvent("LevelProgression", "Completed", fmt::format("Level{}", level));
}

void UIController::LevelFailed() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->ShowBigBanner(kBigBannerPlacement);
  e.time().setTimeScale(0);
  playOneShot(failClip);
  show(LevelFailedP, true);
  // Without a checkpoint there is nowhere to revive at.
  const bool revive = !GameManagerScript::statics(e).checkpointname.empty();
  if (!revive)
    if (platform::Object* button = e.findByName("Revive")) button->setActive(false);
  // Takes the same revive decision as the button, so the text offers a revive only when a
  // checkpoint has been recorded.
  showFailure(revive);
  show(InGameUI, false);
  startSequence(GameplayAdFail(), "GameplayAdFail");

  const int level = currentLevel();
  e.log().write(fmt::format("Level{} Failed", level));
  e.analytics().sdkEvent("LevelProgression", "Failed", fmt::format("Level{}", level));
}

void UIController::Restart() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->HideBigBanner();
  playClick();
  // Undoes the 0 set by the pause and end panels.
  e.time().setTimeScale(1);
  // The reload takes effect at the end of the frame; the rest of this call runs in the old scene.
  e.scenes().load(std::string_view(e.scenes().activeName()));
  show(loading, true);
  const int level = currentLevel();
  e.log().write(fmt::format("Level{} Restart", level));
  e.analytics().sdkEvent("LevelProgression", "Restart", fmt::format("Level{}", level));
}

void UIController::RevivePlayer() {
  // Kept in the controller's statics, not in a scene object, because the reload started by Restart
  // replaces the scene's objects.
  GameManagerScript::statics(engine()).checkpointactive = true;
  Restart();
}

void UIController::BackToMM() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->HideBigBanner();
  show(loading, true);
  playClick();
  e.time().setTimeScale(1);
  // Set before the load so that the flag is already in place when the menu scene starts.
  e.statics<frontend::MMControllerStatics>().DirectLS = true;
  e.scenes().load(0);
}

void UIController::LoadNextLevel() {
  platform::Engine& e = engine();
  if (auto* ads = adsManager(e)) ads->HideBigBanner();
  show(loading, true);
  e.time().setTimeScale(1);
  // The scene change itself happens in Loading, after its wait; until then the level stays loaded
  // under the overlay.
  startSequence(Loading(), "Loading");
}

void UIController::UpdateStunt() {
  if (!TotalStuntsTex) return;
  // Without a controller the counter becomes 0/0 and is hidden by the last line. With 1 flip done
  // of 3 it reads "1/3" and is shown.
  const int done = gm ? gm->StuntCompleted : 0;
  const int total = gm ? gm->TotalStunt : 0;
  TotalStuntsTex->text = fmt::format("{}/{}", done, total);
  // A counter of no flips out of none tells a player nothing.
  TotalStuntsTex->object().setActive(total > 0);
}

void UIController::showFailure(bool revive) {
  const std::string reason = gm ? gm->failureReason() : std::string();
  std::string what;
  // The reasons are matched by exact text, so a reworded reason in the level controller must be
  // changed here too. An unlisted reason still appears as the title, but its explanation stays
  // empty.
  if (reason == "Time's up") what = "The clock ran out before you reached the flag.";
  else if (reason == "Crashed") what = "Your vehicle hit the ground the wrong way up, or too hard.";
  else if (reason == "Wrong runway") what = "That airfield is closed: land where the orders say.";
  else if (reason == "Wrecked") what = "Your vehicle took too much damage.";
  else if (reason == "In the water") what = "Your vehicle went into the water.";
  else if (reason == "Ran someone over") what = "Mind the people on the road.";
  else if (reason == "Not enough flips" && gm)
    what = fmt::format("You reached the flag with {} of {} flips.", gm->StuntCompleted, gm->TotalStunt);
  // The line break is added only after an explanation, so the revive hint doesn't start with a
  // blank line when it stands alone.
  if (revive) what += what.empty() ? "Revive at the last checkpoint." : "\nRevive at the last checkpoint.";
  if (failTitle) failTitle->text = reason.empty() ? "Level failed" : reason;
  // Written even when empty, which removes any text the label held before.
  if (failText) failText->text = what;
}

void UIController::UpdateCoins() {
  if (coinstext) coinstext->text = std::to_string(engine().prefs().getInt(ProgressKeys::coins, ProgressKeys::coinsDefault));
}

void UIController::GiveCoins(int c) {
  platform::PreferenceStore& prefs = engine().prefs();
  // The balance is stored before UpdateCoins runs, because that call reads it back from the
  // preferences. The notice shows the amount awarded, not the balance.
  prefs.setInt(ProgressKeys::coins, saturatingAdd(c, prefs.getInt(ProgressKeys::coins, ProgressKeys::coinsDefault)));
  if (showCoins)
    if (auto* label = showCoins->getComponentInChildren<platform::Text>()) label->text = std::to_string(c);
  UpdateCoins();
  playOneShot(coinClip);
  show(showCoins, true);
  startSequence(cf(), "cf");
}

void UIController::UpdateDriftPoints() {
  ++score_temp;
  if (DriftText) {
    DriftText->text = fmt::format("+{}", score_temp);
    DriftText->object().setActive(true);  // the label waits hidden for the first point
  }
  // An equality test is enough because the count rises by one per call and returns to 0 at the
  // payout. Point 1000 shows "+1000" and pays; the next point shows "+1".
  if (score_temp == kDriftPayoutPoints) {
    platform::PreferenceStore& prefs = engine().prefs();
    prefs.setInt(ProgressKeys::coins, saturatingAdd(prefs.getInt(ProgressKeys::coins, ProgressKeys::coinsDefault), kDriftPayoutCoins));
    UpdateCoins();
    playOneShot(coinClip);
    score_temp = 0;
  }
}

// The banner is hidden whatever the argument says; an unknown word leaves the popup as it is.
void UIController::WatchVideo(std::string todo) {
  if (auto* ads = adsManager(engine())) ads->HideBigBanner();
  if (todo == "showpopup") show(RewardVideoPOpup, true);
  else if (todo == "hidePopup" || todo == "showad") show(RewardVideoPOpup, false);
}

void UIController::RotateAngelCar(float f) {
  common::CrashFlag* glue = cr.get();
  if (!glue) return;
  // Rotate is found by its registered name at run time, so a missing or renamed operation makes
  // the control do nothing instead of failing to compile.
  if (const platform::TypeInfo* type = glue->typeInfo())
    if (const platform::OperationInfo* rotate = type->operation("Rotate")) rotate->call(*glue, platform::Arg(f));
}

platform::Sequence UIController::Tutorial() {
  // Cleared before the first wait, so leaving or restarting the level halfway through the hints
  // doesn't bring the tutorial back in this process.
  statics(engine()).tut = false;
  co_await platform::waitReal(0.5);
  // The level runs for the first half second and is then frozen for three hints of 3 seconds each,
  // 9 seconds in all. The waits must be in real time, since a scaled wait would not advance at
  // time scale 0.
  engine().time().setTimeScale(0);
  show(TutorialPanel, true);
  show(throttle, true);
  co_await platform::waitReal(3);
  show(throttle, false);
  show(airbrakes, true);
  co_await platform::waitReal(3);
  show(airbrakes, false);
  show(tilt, true);
  co_await platform::waitReal(3);
  show(tilt, false);
  show(TutorialPanel, false);
  engine().time().setTimeScale(1);
}

platform::Sequence UIController::cf() {
  // Scaled time makes the countdown stand still during a pause, so the notice keeps its full 5
  // seconds of play.
  co_await platform::waitScaled(5);
  show(showCoins, false);
}

platform::Sequence UIController::PauseAd() {
  // Waiting a frame lets PauseGame finish first, including its analytics event.
  co_await platform::nextFrame();
  if (auto* ads = adsManager(engine())) ads->ShowInterstitial(kPausePlacement);
  engine().log().write("Pause");
}

platform::Sequence UIController::GameplayAd() {
  co_await platform::nextFrame();
  if (auto* ads = adsManager(engine())) ads->ShowInterstitial(kCompletePlacement);
  engine().log().write("Pause");
}

platform::Sequence UIController::GameplayAdFail() {
  co_await platform::nextFrame();
  if (auto* ads = adsManager(engine())) ads->ShowInterstitial(kFailPlacement);
}

platform::Sequence UIController::Loading() {
  // Real seconds, so the length of the wait doesn't depend on the time scale.
  co_await platform::waitReal(4);
  platform::Engine& e = engine();
  e.statics<frontend::MMControllerStatics>().DirectLS = true;
  e.scenes().load(0);
  // The load takes effect at the end of the frame, so this still reads the level being left.
  const int level = currentLevel();
  e.log().write(fmt::format("Level{} Next", level));
  e.analytics().sdkEvent("LevelProgression", "Next", fmt::format("Level{}", level));
}

platform::Sequence UIController::GameFinishLoading() {
  show(loading, true);
  co_await platform::waitReal(2);
  platform::Engine& e = engine();
  e.statics<frontend::MMControllerStatics>().DirectLS = true;
  // Loads the menu by scene name, while Loading and BackToMM use index 0; renaming that scene
  // affects this path alone.
  e.scenes().load(std::string_view("NewMainMenu"));
}

platform::Sequence UIController::Notavail() {
  co_await platform::waitReal(1);
  show(VideoNotAvalible, false);
}

void UIController::playClick() {
  // The component's own audio source holds the click; restarting it plays the click from the top.
  if (auto* click = getComponent<platform::AudioSource>()) {
    click->stop();
    click->play();
  }
}

void UIController::playOneShot(const std::string& clip) {
  // An empty name is the way to silence a clip, and it returns before the audio source is looked
  // up.
  if (clip.empty()) return;
  if (auto* source = getComponent<platform::AudioSource>()) source->playOneShot(clip);
}

void UIController::setCameraListener(bool enabled) {
  // Finds the camera by tag on each call; without a tagged camera or a listener on it, the call
  // has no effect.
  if (platform::Object* camera = engine().findByTag("MainCamera"))
    if (auto* listener = camera->getComponent<platform::AudioListener>()) listener->setEnabled(enabled);
}

void UIController::setTickVolume(float volume) {
  if (TimerTick)
    if (auto* source = TimerTick->getComponent<platform::AudioSource>()) source->setVolume(volume);
}

// The records hold the best before this run: the app files the run only after the frame.
void UIController::showTimeAgainstBest() {
  platform::Engine& e = engine();
  // Without a controller the run counts as 0 seconds.
  const double seconds = gm ? gm->clockRunSeconds() : 0.0;
  const common::RunRecords::Level* records = e.service<common::RunRecords>().level(e.scenes().activeName());
  // A level with no record and a record with no best time both end up as no best, which selects
  // the first-finish line below.
  const std::optional<double> best = records ? records->bestSeconds : std::nullopt;
  const bool newBest = common::RunRecords::isNewBest(seconds, best);
  if (runTimeText) runTimeText->text = "Time " + common::clockText(seconds);
  if (bestTimeText) {
    if (!best) {
      bestTimeText->text = "First finish of this level";
    } else {
      // Negative when the run was faster. A best of 62.50 s and a run of 60.25 s give -2.25, shown
      // as "(-2.25 s)"; an equal time shows "(+0.00 s)". The sign is written separately so that
      // slower runs get a plus.
      const double diff = seconds - *best;
      const std::string sign = diff < 0 ? "-" : "+";
      bestTimeText->text = fmt::format("{} {}  ({}{:.2f} s)", newBest ? "Old best" : "Best", common::clockText(*best), sign,
                                       std::abs(diff));
    }
  }
  // Called for both outcomes, so a mark left visible in the scene is hidden when the run is no new
  // best.
  show(newBestMark, newBest);
}

int UIController::currentLevel() {
  auto& holder = LevelContainer::statics(engine()).instance;
  // 0 stands for no level container, so events sent without one read "Level0".
  return holder ? holder->currentLevel : 0;
}

}  // namespace play
