/*
 * Answers the buttons of a plain menu with a sound and panel animations, without starting any
 * scene load. Every press goes through playSound; BackToMM adds the level panel's toggle. The
 * animation methods walk the element lists and skip empty references and objects that lack the
 * needed component.
 */
#include "frontend/MainMenuController.h"

#include "common/ProgressKeys.h"
#include "platform/anim/TweenOnEnable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/PanelAnimation.h"

namespace frontend {

// Sets the time scale to 1 so the menu runs even when entered from a paused state.
void MainMenuController::onStart() {
  engine().time().setTimeScale(1);
  maxLevelsUnlocked =
      engine().prefs().getInt(play::ProgressKeys::levelsUnlocked, play::ProgressKeys::levelsUnlockedMenuDefault);
}

// Plays the source's own clip; without an AudioSource the press is silent.
void MainMenuController::playSound() {
  if (auto* source = getComponent<platform::AudioSource>()) source->play();
}

void MainMenuController::PlayButton() { playSound(); }

void MainMenuController::More() { playSound(); }

void MainMenuController::Rate() { playSound(); }

void MainMenuController::BackToMM() {
  playSound();
  LSAnimation();
}

// Each element flips from its own state, so elements that start out of step stay out of step.
void MainMenuController::LSAnimation() {
  for (const auto& element : LSPanel)
    if (platform::Object* o = element.get())
      if (auto* anim = o->getComponent<platform::PanelAnimation>()) anim->toggle();
}

void MainMenuController::MMAnimation() {
  // The tween-on-enable component has no sequence of that name to start; restarting its tweens is
  // what the element does when it is shown, so the button gives the same entrance.
  for (const auto& element : MMPanel)
    if (platform::Object* o = element.get())
      if (auto* tween = o->getComponent<platform::TweenOnEnable>()) tween->restart();
}

// Activates the loading object only; no scene is requested here.
void MainMenuController::LoadLevel() {
  if (platform::Object* o = loading.get()) o->setActive(true);
}

void MainMenuController::reflect(platform::TypeBuilder<MainMenuController>& t) {
  t.field("loading", &MainMenuController::loading)
      .field("MMPanel", &MainMenuController::MMPanel)
      .field("LSPanel", &MainMenuController::LSPanel)
      .field("Mainmenu", &MainMenuController::Mainmenu)
      .readOnly("maxLevelsUnlocked", &MainMenuController::maxLevelsUnlocked)
      .field("levelsButt", &MainMenuController::levelsButt)
      .op("PlayButton", &MainMenuController::PlayButton)
      .op("More", &MainMenuController::More)
      .op("Rate", &MainMenuController::Rate)
      .op("BackToMM", &MainMenuController::BackToMM)
      .op("LSAnimation", &MainMenuController::LSAnimation)
      .op("MMAnimation", &MainMenuController::MMAnimation)
      .op("LoadLevel", &MainMenuController::LoadLevel);
}

}  // namespace frontend
