/*
 * Steps through a strip of vehicle cards by swipe or button, shows each vehicle's stats and price,
 * and buys or starts with the one chosen. A step in move locks canMove, slides the strip, starts
 * ChangePos to unlock it later, and calls Show_Statistics, which sets the bar targets that
 * onPhysicsStep animates. currentIndex is the choice that the purchase and the level start act on,
 * while coins and ownership live in the preference store. onEnable must count the cards first,
 * because that count limits the steps forward.
 */
#include "frontend/swipejhaz.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "common/ProgressKeys.h"
#include "frontend/MMController.h"
#include "platform/anim/TweenPosition.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchGestures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"

namespace frontend {

namespace {

using Keys = play::ProgressKeys;

// How far one card step slides the strip, in its parent's local units.
constexpr float slideDistance = 1000.0f;
// Shared by the tween and by the wait in ChangePos, so the lock opens when the slide is due to
// end.
constexpr float slideSeconds = 0.5f;

// A price is the whole text as decimal digits (no sign, spaces or fraction); anything else names
// no price that a balance could cover.
std::optional<int> parsePrice(const std::string& text) {
  // from_chars takes a minus sign, and "-0" would be a price of nothing.
  if (text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // "250" gives 250 and "007" gives 7, while "12a", an empty text and a number too large for an
  // int give no price.
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || text.empty() || value < 0) return std::nullopt;
  return value;
}

void setActive(const platform::Ref<platform::Object>& object, bool active) {
  if (platform::Object* o = object.get()) o->setActive(active);
}

}  // namespace

// Vehicle 0 counts as owned without a look at the store. Any other is owned when its stored value
// is not 0, and a missing key reads as carDefault.
bool swipejhaz::owned(int index) const {
  return index == 0 || engine().prefs().getInt(Keys::car(index), Keys::carDefault) != 0;
}

// An index outside the list reads as 0, so a stat list shorter than the strip gives an empty bar
// instead of a read out of bounds.
float swipejhaz::valueAt(const std::vector<float>& values, int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)] : 0.0f;
}

void swipejhaz::onEnable() {
  // Runs before the gestures are connected, so a slide left unfinished has released its lock by
  // the time a swipe can arrive.
  finishCutShort();
  auto& gestures = engine().service<platform::TouchGestures>();
  // Drops earlier listeners first; otherwise enabling twice would leave two for each gesture, and
  // one swipe would ask for two steps.
  unsubscribe();
  // These listeners capture a bare `this`, so they must be removed before the component goes;
  // onDisable and onDestroy both do so.
  gestureListeners_[0] = gestures.swipeStart.add([this](const platform::Gesture& g) { On_SwipeStart(g); });
  gestureListeners_[1] = gestures.swipe.add([this](const platform::Gesture& g) { On_Swipe(g); });
  gestureListeners_[2] = gestures.swipeEnd.add([this](const platform::Gesture& g) { On_SwipeEnd(g); });
  platform::Object* panel = Panel.get();
  // Direct children of the panel are the cards. Without a panel the count is 0, and move then
  // refuses every step forward.
  Iterations = panel ? static_cast<int>(panel->children().size()) : 0;
  ad = getComponent<platform::AudioSource>();
  showBalance();
}

void swipejhaz::showBalance() {
  if (platform::Text* label = balanceText.get())
    label->text = std::to_string(engine().prefs().getInt(Keys::coins, Keys::coinsDefault));
}

void swipejhaz::unsubscribe() {
  // The three numbers are set and cleared together, so the first stands for all. This lets
  // onDestroy follow onDisable without removing anything twice.
  if (gestureListeners_[0] == 0) return;
  auto& gestures = engine().service<platform::TouchGestures>();
  gestures.swipeStart.remove(gestureListeners_[0]);
  gestures.swipe.remove(gestureListeners_[1]);
  gestures.swipeEnd.remove(gestureListeners_[2]);
  gestureListeners_[0] = gestureListeners_[1] = gestureListeners_[2] = 0;
}

void swipejhaz::onDisable() {
  unsubscribe();
  // Hiding the panel ends its sequences: a slide or banner still waiting would never finish, and
  // the carousel would stay locked, so they are finished when the panel shows again.
  if (!object().activeInHierarchy()) {
    slideCutShort_ = !canMove;
    bannerCutShort_ = bannerShowing_;
  }
}

// Does at once what ChangePos and newcar would have done after their waits, then clears both marks
// so that a later enable does not repeat it.
void swipejhaz::finishCutShort() {
  if (slideCutShort_) endSlide();
  if (bannerCutShort_) {
    setActive(NewCarsUnlocked, false);
    bannerShowing_ = false;
  }
  slideCutShort_ = bannerCutShort_ = false;
}

void swipejhaz::endSlide() {
  if (platform::TweenPosition* tween = slide_.get()) {
    // The slide ends where it was headed even when the tween's own clock is a frame short.
    tween->transform().setLocalPosition(tween->to);
    // Each step adds a new tween to the strip, so the finished one is removed here or they would
    // pile up.
    engine().destroy(*tween);
  }
  slide_ = nullptr;
  // Unlocks even without a tween, because move takes the lock also when there is no strip to
  // slide.
  canMove = true;
}

void swipejhaz::onDestroy() { unsubscribe(); }

void swipejhaz::onStart() {
  // The static and the member start equal here, and move keeps them equal. A currentIndex set
  // before the start is overwritten.
  statics(engine()).aircraftIndex = 0;
  currentIndex = 0;
  mainmenu = engine().findByType<MMController>();
}

void swipejhaz::On_SwipeStart(const platform::Gesture& gesture) {
  if (platform::Object* strip = buttonPanel.get()) origPos = strip->transform().localPosition();
  pos = platform::Vec3(gesture.startPosition, 0.0f);
}

void swipejhaz::On_Swipe(const platform::Gesture&) {}

// The cards follow the finger: a swipe to the right brings back the previous vehicle, one to the
// left brings the next. Other directions do nothing.
void swipejhaz::On_SwipeEnd(const platform::Gesture& gesture) {
  const std::string_view direction = platform::swipeDirectionName(gesture.swipe);
  if (direction == "Right") MoveRight();
  else if (direction == "Left") MoveLeft();
}

void swipejhaz::MoveLeft() { move(+1); }

void swipejhaz::MoveRight() { move(-1); }

// step +1: the next vehicle, the strip slides left; step -1: the previous one, it slides right.
void swipejhaz::move(int step) {
  // A step during a slide is ignored; a second tween would start from a half-slid position and
  // leave the cards off their 1000-unit spacing.
  if (!canMove) return;
  platform::AudioSource* sound = ad.get();
  if (!sound || !sound->isPlaying()) {
    // Only the move to the next vehicle starts the sound here, also when it then hits the end.
    if (step > 0 && sound) sound->play();
    engine().log().write("Play");
  }
  // With 5 cards the index runs from 0 to 4: a step forward is refused at 4 and a step back at 0.
  if (step > 0 ? currentIndex >= Iterations - 1 : currentIndex < 1) return;
  canMove = false;

  if (platform::Object* strip = buttonPanel.get()) {
    auto& tween = strip->addComponent<platform::TweenPosition>();
    tween.duration = slideSeconds;
    tween.from = strip->transform().localPosition();
    // The target is relative to where the strip stands: from x = 0 a step forward goes to -1000,
    // and a step back from there returns to 0. This is why endSlide must leave the strip exactly
    // on its target.
    tween.to = tween.from + platform::Vec3(-static_cast<float>(step) * slideDistance, 0.0f, 0.0f);
    slide_ = &tween;
  }
  if (sound) sound->play();
  startSequence(ChangePos(), "ChangePos");

  // Must change before Show_Statistics runs, which reads this member, not its parameter, for the
  // badges, names and buttons. Going from 2 to 3 passes 3 as current and 2 as previous.
  currentIndex += step;
  statics(engine()).aircraftIndex = currentIndex;
  Show_Statistics(currentIndex, currentIndex - step);
}

void swipejhaz::Show_Statistics(int CurrentIndex, int PreviousIndex) {
  // The bars set out from the previous vehicle's values, not from what they show now, so a step
  // taken while they still move makes them jump first.
  initialValue = {valueAt(Engine, PreviousIndex), valueAt(TopSpeed, PreviousIndex), valueAt(Armour, PreviousIndex)};
  finalValue = {valueAt(Engine, CurrentIndex), valueAt(TopSpeed, CurrentIndex), valueAt(Armour, CurrentIndex)};
  timeStartedLerping = engine().time().time();
  toLerp = true;

  // At most one badge is switched on: that of the vehicle shown, when it is not vehicle 0 and not
  // yet owned. At index 2, badges 0, 1 and 3 go off.
  for (std::size_t i = 0; i < CoinsBuyImages.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index == currentIndex && currentIndex != 0) {
      if (!owned(index)) setActive(CoinsBuyImages[i], true);
    } else {
      setActive(CoinsBuyImages[i], false);
    }
  }
  for (std::size_t i = 0; i < CarNames.size(); ++i) setActive(CarNames[i], static_cast<int>(i) == currentIndex);
  showBalance();

  // Buying and starting exclude each other: a vehicle not yet owned shows the buy button, any
  // other the start button.
  if (currentIndex != 0 && !owned(currentIndex)) {
    setActive(coins_Button, true);
    setActive(StartLevel_button, false);
    // The price goes on the Text of the buy button's first child, so the order of its children
    // matters. A vehicle past the end of TotalCoins shows an empty price.
    platform::Object* buy = coins_Button.get();
    if (buy && !buy->children().empty())
      if (auto* label = buy->children().front()->getComponent<platform::Text>())
        label->text = static_cast<std::size_t>(currentIndex) < TotalCoins.size()
                          ? TotalCoins[static_cast<std::size_t>(currentIndex)]
                          : std::string();
  } else {
    setActive(coins_Button, false);
    setActive(StartLevel_button, true);
  }
}

void swipejhaz::onPhysicsStep() {
  if (!toLerp) return;
  const double elapsed = engine().time().time() - timeStartedLerping;
  // A zero duration arrives at once rather than dividing by zero.
  const float t = timeToLerp > 0.0f ? static_cast<float>(elapsed / timeToLerp) : 1.0f;
  // Only the blend is clamped, so a step that lands at t = 1.1 still puts the bars exactly on
  // their targets, and the unclamped t then ends the movement. Halfway from 0.2 to 0.6 a bar shows
  // 0.4.
  const float k = std::clamp(t, 0.0f, 1.0f);
  platform::Image* bars[3] = {Engine_Bar.get(), TopSpeed_Bar.get(), Armour_Bar.get()};
  for (std::size_t i = 0; i < 3; ++i)
    if (bars[i] && i < initialValue.size() && i < finalValue.size())
      bars[i]->fillAmount = initialValue[i] + (finalValue[i] - initialValue[i]) * k;
  if (t >= 1.0f) toLerp = false;
}

void swipejhaz::BuyCars() {
  platform::Engine& e = engine();
  // Vehicle 0 is owned from the start and has no key; there is nothing to buy.
  if (currentIndex == 0) return;
  const int balance = e.prefs().getInt(Keys::coins, Keys::coinsDefault);
  const std::string* text = static_cast<std::size_t>(currentIndex) < TotalCoins.size() && currentIndex > 0
                                ? &TotalCoins[static_cast<std::size_t>(currentIndex)]
                                : nullptr;
  const std::optional<int> price = text ? parsePrice(*text) : std::nullopt;
  // A missing or unreadable price gives the player the same panel as a lack of coins; the log
  // tells the two apart.
  if (!price) {
    e.log().write(fmt::format("Vehicle {} cannot be bought: its price \"{}\" is not a whole number of coins",
                              currentIndex, text ? *text : std::string()));
    setActive(notenoughcoins, true);
    return;
  }
  // A balance equal to the price is enough: 500 coins for a price of 500 leave 0. Since a price is
  // not negative, a purchase that passes this test cannot take the balance below zero.
  if (balance < *price) {
    setActive(notenoughcoins, true);
    return;
  }
  e.prefs().setInt(Keys::coins, balance - *price);
  e.prefs().setInt(Keys::car(currentIndex), 1);
  if (auto* menu = e.findByType<MMController>()) menu->UpdateCoins();
  // Reads the balance back from the store, so it has to follow the write above.
  showBalance();
  if (platform::AudioSource* sound = ad.get(); sound && !buyClip.empty()) sound->playOneShot(buyClip);

  setActive(coins_Button, false);
  setActive(NewCarsUnlocked, true);
  // Tells onDisable that the banner still waits to be hidden, in case the panel closes before
  // newcar has finished.
  bannerShowing_ = true;
  startSequence(newcar(), "newcar");
  setActive(StartLevel_button, true);
  for (const auto& badge : CoinsBuyImages) setActive(badge, false);
}

void swipejhaz::StartLevel() {
  platform::Engine& e = engine();
  // Set before either start call below, so the chosen vehicle is already in place when the menu
  // acts.
  play::GameManagerScript::statics(e).CurrentCar_active = currentIndex;
  // One start for the mission chosen: the stunt scene picked on the mission-type panel, or the
  // level grid of the road levels.
  if (auto* menu = e.findByType<MMController>()) {
    if (menu->stuntChosen()) menu->StartStuntLevel();
    else menu->TransportMissionActive();
  }
}

// Holds the lock for the length of the slide, in scaled time, then lets endSlide settle the strip
// and release it.
platform::Sequence swipejhaz::ChangePos() {
  co_await platform::waitScaled(slideSeconds);
  endSlide();
}

// Shows the banner for one scaled second. Clearing the mark afterwards keeps a later onDisable
// from treating it as cut short.
platform::Sequence swipejhaz::newcar() {
  co_await platform::waitScaled(1.0);
  setActive(NewCarsUnlocked, false);
  bannerShowing_ = false;
}

// Values the code works out while running, such as canMove, toLerp and Iterations, are registered
// readOnly. currentIndex is a plain field, though onStart sets it to 0.
void swipejhaz::reflect(platform::TypeBuilder<swipejhaz>& t) {
  t.field("notenoughcoins", &swipejhaz::notenoughcoins)
      .field("buttonPanel", &swipejhaz::buttonPanel)
      .field("start", &swipejhaz::start)
      .field("currentIndex", &swipejhaz::currentIndex)
      .readOnly("origPos", &swipejhaz::origPos)
      .readOnly("pos", &swipejhaz::pos)
      .field("leftbutton", &swipejhaz::leftbutton)
      .field("rightbutton", &swipejhaz::rightbutton)
      .readOnly("canMove", &swipejhaz::canMove)
      .field("MainMenuController", &swipejhaz::MainMenuController)
      .field("Engine", &swipejhaz::Engine)
      .field("TopSpeed", &swipejhaz::TopSpeed)
      .field("Armour", &swipejhaz::Armour)
      .field("Engine_Bar", &swipejhaz::Engine_Bar)
      .field("TopSpeed_Bar", &swipejhaz::TopSpeed_Bar)
      .field("Armour_Bar", &swipejhaz::Armour_Bar)
      .readOnly("toLerp", &swipejhaz::toLerp)
      .field("timeToLerp", &swipejhaz::timeToLerp)
      .readOnly("initialValue", &swipejhaz::initialValue)
      .readOnly("finalValue", &swipejhaz::finalValue)
      .readOnly("timeStartedLerping", &swipejhaz::timeStartedLerping)
      .field("MaxLevelUnlocked", &swipejhaz::MaxLevelUnlocked)
      .readOnly("Iterations", &swipejhaz::Iterations)
      .field("Panel", &swipejhaz::Panel)
      .field("StartLevel_button", &swipejhaz::StartLevel_button)
      .field("TotalCoins", &swipejhaz::TotalCoins)
      .field("CoinsBuyImages", &swipejhaz::CoinsBuyImages)
      .field("coins_Button", &swipejhaz::coins_Button)
      .field("CarNames", &swipejhaz::CarNames)
      .field("NewCarsUnlocked", &swipejhaz::NewCarsUnlocked)
      .field("balanceText", &swipejhaz::balanceText)
      .field("buyClip", &swipejhaz::buyClip)
      .op("MoveLeft", &swipejhaz::MoveLeft)
      .op("MoveRight", &swipejhaz::MoveRight)
      .op("BuyCars", &swipejhaz::BuyCars)
      .op("StartLevel", &swipejhaz::StartLevel)
      .sequence("ChangePos", &swipejhaz::ChangePos)
      .sequence("newcar", &swipejhaz::newcar)
      .staticField("aircraftIndex", &Statics::aircraftIndex);
}

}  // namespace frontend
