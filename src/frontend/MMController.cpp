/*
 * Drives the menu from button operations: most play a press sound and start a timed sequence that
 * swaps panels behind the fade or under the loading overlay. The level starts share a second path:
 * preloadScene begins reading the scene's file and keeps the operation in myasync, onFrame copies
 * its readiness to the progress image, and loadScene opens it after the wait. Unlock count, coins
 * and graphics choice live in the preference store; the members hold copies that Start_MainMenu
 * and RewardComplete refresh. Panel and widget references may be empty, in which case that step is
 * skipped and the sequence runs on.
 */
#include "frontend/MMController.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "common/ProgressKeys.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/exit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/scene/AsyncSceneLoader.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "play/LevelContainer.h"

namespace frontend {

namespace {

using platform::Object;
using platform::Ref;
using play::ProgressKeys;

void show(const Ref<Object>& o) {
  if (Object* p = o.get()) p->setActive(true);
}

void hide(const Ref<Object>& o) {
  if (Object* p = o.get()) p->setActive(false);
}

// A toggle carries no target state, so a caller that wants the panel back as it was has to call
// this an even number of times.
void togglePanel(const Ref<Object>& o) {
  if (Object* p = o.get())
    if (auto* animation = p->getComponent<platform::PanelAnimation>()) animation->toggle();
}

// Without an ads manager the request is dropped and the calling sequence goes on as usual.
void showInterstitial(platform::Engine& e, ads::AdsManager::AdPlaceholder::AdScene placement) {
  if (ads::AdsManager* manager = ads::AdsManager::statics(e).Instance.get())
    manager->ShowInterstitial(static_cast<int>(placement));
}

// Percent-encodes everything but the unreserved characters, so an id from the build settings
// cannot change the shape of the address.
std::string encodeQueryValue(const std::string& value) {
  std::string out;
  // The bytes are read as unsigned because std::isalnum is undefined for negative values other
  // than EOF, and because each escape needs exactly two hex digits: "a b" becomes "a%20b", and the
  // byte 0xE9 becomes "%E9".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// A key that is absent or holds something other than a string gives an empty string, so callers
// get text to join in either case and no exception.
std::string gameSetting(const platform::Engine& e, const char* key) {
  const auto& game = e.build().game;
  auto it = game.find(key);
  return it != game.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- engine-driven ----

void MMController::onEnable() { statics(engine()).MMC = this; }

// Resets the time scale because the transitions wait in scaled time and would stand still if the
// menu were entered with the scale at 0.
void MMController::onStart() {
  platform::Engine& e = engine();
  e.time().setTimeScale(1);
  if (platform::Text* label = coinstext.get())
    label->text = std::to_string(e.prefs().getInt(ProgressKeys::coins, ProgressKeys::coinsDefault));
  e.analytics().customEvent("Mainmenu Started");
}

void MMController::onFrame() {
  // Both checks are needed: issyncing is also a registered field, so it can be true while no load
  // has been started.
  if (!issyncing || !myasync) return;
  // The bar is full once the level's file is read: all that is left is to open it.
  if (platform::Image* image = Asyncimg.get()) image->fillAmount = myasync->readiness();
}

// ---- helpers ----

void MMController::pressSound() {
  if (auto* source = getComponent<platform::AudioSource>()) source->playOneShot(Button_Sound);
}

void MMController::toggleFade() { togglePanel(FadePanel); }

// Each delay counts from this call, since the loop only schedules and does not wait: items with
// delays 0.1 and 0.3 start 0.2 s apart. The call is scheduled by name, and PlayUIAnim registers
// its operation under the same string.
void MMController::playMenuItemsAnimation() {
  for (const auto& item : MMItems)
    if (Object* o = item.get())
      if (auto* anim = o->getComponent<PlayUIAnim>()) anim->invoke("PlayAnim", anim->delay);
}

// Only turns buttons on; a button past the unlocked count keeps the state it already had. With 3
// unlocked and 10 buttons, elements 0 to 2 are enabled; with 12 unlocked the count is held at 10.
void MMController::enableLevelButtons() {
  // The sign is tested before the cast, because a negative count would become a huge unsigned
  // number and enable every button.
  const std::size_t count = LevelsUnlocked > 0 ? std::min(static_cast<std::size_t>(LevelsUnlocked), allLevels.size()) : 0;
  for (std::size_t k = 0; k < count; ++k)
    if (Object* o = allLevels[k].get())
      if (auto* button = o->getComponent<platform::Button>()) button->interactable = true;
}

// Only the id is encoded; host and path go in as they are, so a path passed here must already be
// in address form. The path "/store/apps/details" with id "a.b" ends in
// "/store/apps/details?id=a.b".
void MMController::openStorePage(const std::string& path, const std::string& id) {
  platform::Engine& e = engine();
  e.urls().open(gameSetting(e, "storeHost") + path + "?id=" + encodeQueryValue(id));
}

// Leaving early keeps myasync and issyncing as they were. An operation left from another scene
// does no harm to the load itself, since loadScene compares names before it activates one.
void MMController::preloadScene(const std::string& name) {
  platform::Engine& e = engine();
  // A name outside the catalogue is left to the load itself, which reports it once.
  if (e.build().sceneIndex(name) < 0) return;
  myasync = e.readAhead().loadAsync(name);
  // When no operation is returned the bar stays still, and loadScene falls back to the ordinary
  // load.
  issyncing = myasync != nullptr;
}

// Opens the scene from the read-ahead when that was started for the same name; otherwise asks the
// scene manager for it. The caller therefore need not know whether preloadScene succeeded.
void MMController::loadScene(const std::string& name) {
  if (myasync && myasync->sceneName() == name) {
    myasync->activate();
    // The frame that opens the level shows the bar full, whatever the last frame's reading was.
    if (platform::Image* image = Asyncimg.get(); image && issyncing) image->fillAmount = myasync->readiness();
  } else {
    // Also the path for a name outside the catalogue, which preloadScene passes over.
    engine().scenes().load(std::string_view(name));
  }
}

// ---- operations ----

void MMController::PlayButton() {
  pressSound();
  // Cleared before the transition starts, so stuntChosen() is already false when the vehicle panel
  // appears and its start button leads to the level grid.
  LevelToloadAfterCarSelect.clear();
  startSequence(MM(), "MM");
}

void MMController::SelectLevelType(std::string Lt) {
  pressSound();
  // The name stays set through the way back to the main panel; the next PlayButton clears it and
  // the next choice replaces it.
  LevelToloadAfterCarSelect = std::move(Lt);
  startSequence(LevelTypeToCarSelct(), "LevelTypeToCarSelct");
}

void MMController::BackToMMfromLeveltypePanel() {
  pressSound();
  startSequence(LYToMM(), "LYToMM");
}

void MMController::TransportMissionActive() {
  pressSound();
  startSequence(MMToLS(), "MMToLS");
}

void MMController::BackFromLevelToCarSelection() {
  pressSound();
  startSequence(CarToLt(), "CarToLt");
}

void MMController::BackToMM() {
  pressSound();
  startSequence(LSToMM(), "LSToMM");
}

void MMController::Settings() { togglePanel(SettingsPanel); }

// Changes the stored value and the two buttons only. The renderer and graphicsQuality follow when
// Start_MainMenu next reads the store.
void MMController::LowQ() {
  engine().prefs().setInt(ProgressKeys::graphics, 0);
  if (platform::Button* b = lowQ.get()) b->interactable = false;
  if (platform::Button* b = highQ.get()) b->interactable = true;
}

void MMController::HighQ() {
  engine().prefs().setInt(ProgressKeys::graphics, 1);
  if (platform::Button* b = lowQ.get()) b->interactable = true;
  if (platform::Button* b = highQ.get()) b->interactable = false;
}

void MMController::UpdateCoins() {
  if (platform::Text* label = coinstext.get())
    label->text = std::to_string(engine().prefs().getInt(ProgressKeys::coins, ProgressKeys::coinsDefault));
}

void MMController::More() {
  pressSound();
  openStorePage("/store/apps/dev", gameSetting(engine(), "developerId"));
  engine().analytics().customEvent("MoreCliked");
}

void MMController::Rate() {
  pressSound();
  // The flag is cleared before the page is requested and does not depend on whether it opens.
  ProgressKeys::setBool(engine().prefs(), ProgressKeys::isShowRateUs, false);
  openStorePage("/store/apps/details", gameSetting(engine(), "packageId"));
}

void MMController::Brackenfall() { pressSound(); }

// The confirmation is looked up on each press instead of being held as a reference; if the scene
// has none, the press does nothing.
void MMController::ExitFromMain() {
  if (exit* confirmation = engine().findByType<exit>()) confirmation->Exit();
}

void MMController::CallMainMenuAd() { startSequence(MainMenuAd(), "MainMenuAd"); }

void MMController::StartStuntLevel() {
  pressSound();
  startSequence(LoadStuntLevel(), "LoadStuntLevel");
}

void MMController::LoadLevel(int levelno) {
  platform::Engine& e = engine();
  // The holder is optional, so the static is written as well; LoadingLevel reads the holder first
  // and falls back to the static when naming the level in its event.
  if (play::LevelContainer* holder = play::LevelContainer::statics(e).instance.get()) holder->currentLevel = levelno;
  statics(e).currentLevel = levelno;
  startSequence(LoadingLevel(levelno), "LoadingLevel");
}

void MMController::RewardComplete() {
  // Stops once every button is unlocked: with 10 buttons, 9 goes on and 10 returns. The sign test
  // comes first because a negative count cast to unsigned would look like a full grid.
  if (LevelsUnlocked >= 0 && static_cast<std::size_t>(LevelsUnlocked) >= allLevels.size()) return;
  platform::Engine& e = engine();
  platform::PreferenceStore& prefs = e.prefs();
  // The raise starts from the stored count, not from the member, which may be older than the
  // store.
  const int stored = prefs.getInt(ProgressKeys::levelsUnlocked, ProgressKeys::levelsUnlockedMenuDefault);
  e.log().write(fmt::format("RewardComplete{}", stored));
  // Held at the largest int: a stored count that high is already past every level.
  prefs.setInt(ProgressKeys::levelsUnlocked, stored < std::numeric_limits<int>::max() ? stored + 1 : stored);
  // Read back so that the member matches what the store now holds; enableLevelButtons works from
  // the member and must come after this. A stored 3 becomes 4 and enables elements 0 to 3.
  const int after = prefs.getInt(ProgressKeys::levelsUnlocked, ProgressKeys::levelsUnlockedMenuDefault);
  e.log().write(fmt::format("afterRewardComplete{}", after));
  LevelsUnlocked = after;
  e.log().write(std::to_string(LevelsUnlocked));
  enableLevelButtons();
  e.analytics().customEvent("ShowReward:RewardGive :RewardComplete");
}

void MMController::Start_MainMenu() {
  platform::Engine& e = engine();
  e.time().setTimeScale(1);
  // Has to be read before enableLevelButtons below, which takes its count from this member.
  LevelsUnlocked = e.prefs().getInt(ProgressKeys::levelsUnlocked, ProgressKeys::levelsUnlockedMenuDefault);
  graphicsQuality = e.prefs().getInt(ProgressKeys::graphics, ProgressKeys::graphicsDefault);
  // Only 0 asks for low graphics; a stored value the settings panel never writes keeps them high.
  e.service<platform::Renderer>().setGraphics(graphicsQuality == 0 ? platform::GraphicsQuality::Low
                                                                   : platform::GraphicsQuality::High);
  enableLevelButtons();
}

// ---- timed transitions ----

platform::Sequence MMController::MM() {
  // The four toggles form two pairs, one around the switch to the overlay and one around the
  // switch to the vehicle panel. Dropping one would leave the fade panel in the opposite state at
  // the end.
  toggleFade();
  co_await platform::waitScaled(1);
  toggleFade();
  // The ad sequence waits a frame before it asks for the interstitial, so the overlay shown on the
  // next line is already active by then.
  startSequence(loading1Ad(), "loading1Ad");
  show(loading);
  hide(MMPanel);
  co_await platform::waitScaled(3);
  toggleFade();
  co_await platform::waitScaled(1);
  show(CarSelectPanel);
  hide(loading);
  toggleFade();
}

platform::Sequence MMController::LevelTypeToCarSelct() {
  toggleFade();
  co_await platform::waitScaled(1);
  // The panels are swapped between the two fade toggles, after the first has had a second to play,
  // so the change happens behind the fade.
  hide(LevelTypePanel);
  show(CarSelectPanel);
  playMenuItemsAnimation();
  toggleFade();
}

platform::Sequence MMController::LYToMM() {
  toggleFade();
  co_await platform::waitScaled(1);
  hide(LevelTypePanel);
  show(MMPanel);
  playMenuItemsAnimation();
  toggleFade();
}

// The overlay takes the place of the fade here. The mission-type panel is hidden at once, while
// the vehicle panel stays active under the overlay until the 2 s are over.
platform::Sequence MMController::MMToLS() {
  playMenuItemsAnimation();
  startSequence(loading1Ad(), "loading1Ad");
  show(loading);
  hide(LevelTypePanel);
  co_await platform::waitScaled(2);
  hide(CarSelectPanel);
  show(TransportMissionPanel);
  hide(loading);
}

platform::Sequence MMController::CarToLt() {
  toggleFade();
  co_await platform::waitScaled(1);
  show(CarSelectPanel);
  hide(TransportMissionPanel);
  toggleFade();
}

platform::Sequence MMController::LSToMM() {
  toggleFade();
  co_await platform::waitScaled(1);
  // The panel left here is the vehicle panel; the level grid is not touched.
  hide(CarSelectPanel);
  show(MMPanel);
  playMenuItemsAnimation();
  toggleFade();
}

// Runs as its own sequence so that the transition which starts it does not wait for the ad. The
// log line is written even when there is no manager to show one.
platform::Sequence MMController::loading1Ad() {
  co_await platform::nextFrame();
  showInterstitial(engine(), ads::AdsManager::AdPlaceholder::AdScene::Loading1);
  engine().log().write("Loading 1");
}

platform::Sequence MMController::MainMenuAd() {
  engine().log().write("Main MEnu");
  co_await platform::nextFrame();
}

platform::Sequence MMController::LoadingLevel(int levelno) {
  // A local of the sequence, so the same name serves the read-ahead and the load on both sides of
  // the wait, whatever happens to the members meanwhile.
  const std::string scene = std::to_string(levelno);
  show(loading);
  hide(TransportMissionPanel);
  hide(MMPanel);
  startSequence(loading2Ad(), "loading2Ad");
  // The level's file is read off the main thread during the wait; the overlay shows its progress.
  preloadScene(scene);
  co_await platform::waitScaled(2);
  loadScene(scene);
  platform::Engine& e = engine();
  const play::LevelContainer* holder = play::LevelContainer::statics(e).instance.get();
  // Read after the wait, so the event reports the current-level record as it stands then, not the
  // levelno argument.
  const int level = holder ? holder->currentLevel : statics(e).currentLevel;
  e.analytics().sdkEvent("LevelProgression", "Started", fmt::format("Level{}", level));
}

platform::Sequence MMController::LoadStuntLevel() {
  toggleFade();
  // The member is read here and again at the load 2 s later. If the choice changed in between,
  // loadScene sees a different name and loads the newer scene directly.
  preloadScene(LevelToloadAfterCarSelect);
  co_await platform::waitScaled(1);
  toggleFade();
  show(loading);
  startSequence(loading2Ad(), "loading2Ad");
  co_await platform::waitScaled(1);
  loadScene(LevelToloadAfterCarSelect);
}

platform::Sequence MMController::loading2Ad() {
  co_await platform::nextFrame();
  showInterstitial(engine(), ads::AdsManager::AdPlaceholder::AdScene::Loading2);
  engine().log().write("Loading 2");
}

// ---- registration ----

void MMController::reflect(platform::TypeBuilder<MMController>& t) {
  // The three read-only entries are values the operations set themselves. The sequence names
  // repeat the strings passed to startSequence, so a rename has to be made in both places.
  t.readOnly("LevelsUnlocked", &MMController::LevelsUnlocked)
      .field("Button_Sound", &MMController::Button_Sound)
      .field("MMItems", &MMController::MMItems)
      .field("MMPanel", &MMController::MMPanel)
      .field("LSItems", &MMController::LSItems)
      .field("TransportMissionPanel", &MMController::TransportMissionPanel)
      .field("FadePanel", &MMController::FadePanel)
      .field("allLevels", &MMController::allLevels)
      .field("loading", &MMController::loading)
      .field("Vell_Splash", &MMController::Vell_Splash)
      .field("SettingsPanel", &MMController::SettingsPanel)
      .field("lowQ", &MMController::lowQ)
      .field("highQ", &MMController::highQ)
      .readOnly("graphicsQuality", &MMController::graphicsQuality)
      .field("issyncing", &MMController::issyncing)
      .field("Asyncimg", &MMController::Asyncimg)
      .field("loadingasyncimage", &MMController::loadingasyncimage)
      .field("LevelTypePanel", &MMController::LevelTypePanel)
      .field("coinstext", &MMController::coinstext)
      .readOnly("LevelToloadAfterCarSelect", &MMController::LevelToloadAfterCarSelect)
      .field("CarSelectPanel", &MMController::CarSelectPanel)
      .field("carselectionswipe", &MMController::carselectionswipe)
      .op("PlayButton", &MMController::PlayButton)
      .op("SelectLevelType", &MMController::SelectLevelType)
      .op("BackToMMfromLeveltypePanel", &MMController::BackToMMfromLeveltypePanel)
      .op("TransportMissionActive", &MMController::TransportMissionActive)
      .op("BackFromLevelToCarSelection", &MMController::BackFromLevelToCarSelection)
      .op("BackToMM", &MMController::BackToMM)
      .op("Settings", &MMController::Settings)
      .op("LowQ", &MMController::LowQ)
      .op("HighQ", &MMController::HighQ)
      .op("UpdateCoins", &MMController::UpdateCoins)
      .op("More", &MMController::More)
      .op("Rate", &MMController::Rate)
      .op("Brackenfall", &MMController::Brackenfall)
      .op("ExitFromMain", &MMController::ExitFromMain)
      .op("CallMainMenuAd", &MMController::CallMainMenuAd)
      .op("StartStuntLevel", &MMController::StartStuntLevel)
      .op("LoadLevel", &MMController::LoadLevel)
      .op("RewardComplete", &MMController::RewardComplete)
      .op("Start_MainMenu", &MMController::Start_MainMenu)
      .sequence("MM", &MMController::MM)
      .sequence("LevelTypeToCarSelct", &MMController::LevelTypeToCarSelct)
      .sequence("LYToMM", &MMController::LYToMM)
      .sequence("MMToLS", &MMController::MMToLS)
      .sequence("CarToLt", &MMController::CarToLt)
      .sequence("LSToMM", &MMController::LSToMM)
      .sequence("loading1Ad", &MMController::loading1Ad)
      .sequence("MainMenuAd", &MMController::MainMenuAd)
      .sequence("LoadingLevel", &MMController::LoadingLevel)
      .sequence("LoadStuntLevel", &MMController::LoadStuntLevel)
      .sequence("loading2Ad", &MMController::loading2Ad)
      .staticField("MMC", &Statics::MMC)
      .staticField("DirectLS", &Statics::DirectLS)
      .staticField("isSecondLoad", &Statics::isSecondLoad)
      .staticField("currentLevel", &Statics::currentLevel);
}

}  // namespace frontend
