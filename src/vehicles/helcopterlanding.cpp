#include "vehicles/helcopterlanding.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "play/GameManagerScript.h"
#include "props/transmove.h"

namespace vehicles {

namespace {

/// The way point a helicopter flies to after its drop; a mover aiming there is on its second leg.
constexpr int secondLeg = 1;

props::transmove* moverOf(platform::Object* helicopter) {
  return helicopter ? helicopter->getComponent<props::transmove>() : nullptr;
}

}  // namespace

void helcopterlanding::onStart() { gm = engine().findByType<play::GameManagerScript>(); }

void helcopterlanding::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("helicopter")) return;
  // The tagged collider usually hangs under the helicopter; one on the helicopter itself is the
  // helicopter.
  platform::Object* helicopter = other.parent() ? other.parent() : &other;
  g = helicopter;
  props::transmove* mover = moverOf(helicopter);
  if (mover && mover->currentTarget == secondLeg) {
    helicopter->setActive(false);
    other.setActive(false);
    return;
  }
  if (mover) mover->setEnabled(false);
  if (play::GameManagerScript* controller = gm.get()) {
    if (auto* animator = controller->getComponent<platform::Animator>()) animator->Play("stop");
    controller->CarParentNull();
  }
  invoke("MoveHeli", departureDelay);
}

void helcopterlanding::MoveHeli() {
  // The helicopter may have gone in the second since the drop; the zone is done with either way.
  if (props::transmove* mover = moverOf(g.get())) {
    mover->setEnabled(true);
    mover->currentTarget = secondLeg;
    mover->speed = departureSpeed;
  }
  object().setActive(false);
}

void helcopterlanding::reflect(platform::TypeBuilder<helcopterlanding>& t) {
  t.readOnly("gm", &helcopterlanding::gm).readOnly("g", &helcopterlanding::g).op("MoveHeli", &helcopterlanding::MoveHeli);
}

}  // namespace vehicles
