#include "vehicles/bikescript.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "play/GameManagerScript.h"

namespace vehicles {

void bikescript::onStart() { gm = engine().findByType<play::GameManagerScript>(); }

void bikescript::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("CompleteTag")) return;
  play::GameManagerScript* controller = gm.get();
  if (!controller) return;
  if (auto* animator = controller->getComponent<platform::Animator>()) animator->Play("Complete");
  // Hosted here rather than on the controller, so the completion runs only while this vehicle
  // stays active.
  startSequence(controller->LevelComplete(), "LevelComplete");
}

void bikescript::reflect(platform::TypeBuilder<bikescript>& t) { t.readOnly("gm", &bikescript::gm); }

}  // namespace vehicles
