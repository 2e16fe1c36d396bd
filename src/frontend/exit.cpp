#include "frontend/exit.h"

#include "platform/core/Engine.h"
#include "platform/ui/PanelAnimation.h"

namespace frontend {

namespace {
void togglePanel(const platform::Ref<platform::Object>& panel) {
  if (platform::Object* o = panel.get())
    if (auto* animation = o->getComponent<platform::PanelAnimation>()) animation->toggle();
}
}  // namespace

void exit::onStart() {
  platform::Engine& e = engine();
  Statics& s = statics(e);
  if (s.instanc && s.instanc.get() != &object()) {
    e.destroy(object());
    return;
  }
  s.instanc = &object();
  e.markPersistent(object());
  if (platform::Object* player = e.findByTag("Player")) Player = player;
}

void exit::onFrame() {
  // A copy that a later menu load brought lives until the end of its first frame; only the
  // persisting one answers the key.
  if (statics(engine()).instanc.get() != &object()) return;
  if (!engine().input().keyDown("escape")) return;
  // The back key answers the popup too: pressed again it declines, as a phone's back button closes
  // a dialog.
  if (exitcall) exitclose();
  else Exit();
}

void exit::Exit() {
  if (exitcall) return;
  togglePanel(ExitPanel);
  exitcall = true;
  engine().time().setTimeScale(0);
  closepanel = false;
  startSequence(ExitAd(), "ExitAd");
}

void exit::exitclose() {
  if (closepanel) return;
  exitcall = false;
  closepanel = true;
  togglePanel(ExitPanel);
  engine().time().setTimeScale(1);
}

void exit::Quit() { engine().requestQuit(); }

platform::Sequence exit::ExitAd() {
  co_await platform::nextFrame();
  engine().log().write("Exit AD");
}

void exit::reflect(platform::TypeBuilder<exit>& t) {
  t.field("ExitPanel", &exit::ExitPanel)
      .readOnly("exitcall", &exit::exitcall)
      .readOnly("Player", &exit::Player)
      .readOnly("closepanel", &exit::closepanel)
      .op("Exit", &exit::Exit)
      .op("exitclose", &exit::exitclose)
      .op("Quit", &exit::Quit)
      .sequence("ExitAd", &exit::ExitAd)
      .staticField("instanc", &Statics::instanc);
}

}  // namespace frontend
