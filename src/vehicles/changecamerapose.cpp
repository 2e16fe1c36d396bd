/*
 * Plays the `animplay` state on the level controller's animator, found once at start, whenever an
 * object tagged "Player" enters.
 */
#include "vehicles/changecamerapose.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "play/GameManagerScript.h"

namespace vehicles {

void changecamerapose::onStart() {
  // Cleared first, so a start that finds no controller leaves no earlier animator behind.
  gm = nullptr;
  if (auto* controller = engine().findByType<play::GameManagerScript>())
    gm = controller->getComponent<platform::Animator>();
}

void changecamerapose::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("Player")) return;
  engine().log().write("collided");
  // Nothing latches, so every entry plays the state again; with no animator, only the log line
  // results.
  if (platform::Animator* animator = gm.get()) animator->Play(animplay);
}

void changecamerapose::reflect(platform::TypeBuilder<changecamerapose>& t) {
  t.field("animplay", &changecamerapose::animplay).readOnly("gm", &changecamerapose::gm);
}

}  // namespace vehicles
