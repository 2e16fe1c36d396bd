/*
 * Brings up the menu at scene start, either at once through DirectLS or after the timed sequence
 * st, which ends in revealMenu. The choice rests on two flags in MMController's statics: DirectLS
 * picks the path, and isSecondLoad picks the long or short splash. Both paths trigger the fade
 * panel and call Start_MainMenu on the controller when there is one.
 */
#include "frontend/loading.h"

#include "frontend/MMController.h"
#include "frontend/PlayUIAnim.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace frontend {

namespace {
MMController* controllerOn(const platform::Ref<platform::Object>& root) {
  platform::Object* o = root.get();
  return o ? o->getComponent<MMController>() : nullptr;
}

void showMainPanel(const platform::Ref<platform::Object>& root) {
  if (MMController* controller = controllerOn(root))
    if (platform::Object* panel = controller->MMPanel.get()) panel->setActive(true);
}
}  // namespace

void loading::playFade() {
  if (platform::Object* o = fadePanel.get())
    if (auto* anim = o->getComponent<PlayUIAnim>()) anim->PlayAnim();
}

void loading::onStart() {
  if (MMController::statics(engine()).DirectLS) DirectLS();
  else startSequence(st(), "st");
  playFade();
}

void loading::DirectLS() {
  if (platform::Object* d = disclaimer.get()) d->setActive(false);
  if (auto* image = getComponent<platform::Image>()) image->setEnabled(false);
  MMController::Statics& s = MMController::statics(engine());
  if (MMController* menu = s.MMC.get()) menu->Start_MainMenu();
  showMainPanel(Mainmenu);
  // Cleared after use, so the flag serves one entry and the next overlay plays a splash unless it
  // is set again.
  s.DirectLS = false;
}

platform::Sequence loading::st() {
  // The long splash triggers the fade at 0, 3 and 5 seconds: from onStart, from here and from
  // revealMenu. That last call also sets isSecondLoad, so the next splash takes the short branch.
  if (!MMController::statics(engine()).isSecondLoad) {
    co_await platform::waitScaled(3);
    playFade();
    co_await platform::waitScaled(2);
    revealMenu(true);
    co_return;
  }
  co_await platform::waitScaled(0);
  if (platform::Object* d = disclaimer.get())
    if (platform::Object* text = d->findChild("Text")) text->setActive(false);
  playFade();
  co_await platform::waitScaled(1);
  if (platform::Object* d = disclaimer.get()) d->setActive(false);
  if (auto* image = getComponent<platform::Image>()) image->setEnabled(false);
  playFade();
  revealMenu(false);
}

void loading::revealMenu(bool firstLoad) {
  MMController::Statics& s = MMController::statics(engine());
  showMainPanel(Mainmenu);
  if (platform::Object* root = Mainmenu.get()) root->setActive(true);
  if (firstLoad) s.isSecondLoad = true;
  MMController* menu = s.MMC.get();
  if (menu) {
    menu->CallMainMenuAd();
    menu->playMenuItemsAnimation();
  }
  // On later loads st has triggered the fade just before this call, so a trigger here would be a
  // second one.
  if (firstLoad) playFade();
  // Hiding the overlay ends this sequence once it next waits; the rest of this step still runs.
  object().setActive(false);
  if (menu) menu->Start_MainMenu();
}

void loading::reflect(platform::TypeBuilder<loading>& t) {
  t.field("Mainmenu", &loading::Mainmenu)
      .field("fadePanel", &loading::fadePanel)
      .field("disclaimer", &loading::disclaimer)
      .op("DirectLS", &loading::DirectLS)
      .sequence("st", &loading::st);
}

}  // namespace frontend
