#include "play/checkpoint.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"

namespace play {

void checkpoint::onStart() { uicon = engine().findByType<UIController>(); }

void checkpoint::onTriggerEnter(platform::Object& other) {
  // Enemies and props drive through checkpoints too; they must not move the revive point.
  if (!other.compareTag("Player")) return;
  GameManagerScript::Statics& record = GameManagerScript::statics(engine());
  record.checkpointpostion = transform().position();
  record.checkpointname = object().name();
  if (UIController* ui = uicon.get())
    if (platform::Object* notice = ui->CheckPointUi.get()) notice->setActive(true);
  // Spent for this scene load: it fires once.
  object().setActive(false);
}

void checkpoint::reflect(platform::TypeBuilder<checkpoint>& t) { t.readOnly("uicon", &checkpoint::uicon); }

}  // namespace play
