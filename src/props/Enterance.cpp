/*
 * Both trigger hooks filter on the tag and hand over to `swing`, which looks up the tweens on each
 * call and keeps no open or closed state.
 */
#include "props/Enterance.h"

#include "platform/anim/TweenRotation.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace props {

void Enterance::swing(bool open) {
  for (const platform::Ref<platform::Object>& gate : enterancegate) {
    platform::Object* g = gate.get();
    platform::TweenRotation* tween = g ? g->getComponent<platform::TweenRotation>() : nullptr;
    // Skipping with continue, not return, lets the gates later in the list still move.
    if (!tween) continue;
    if (open)
      tween->playForward();
    else
      tween->playReverse();
  }
}

void Enterance::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("Player")) return;
  engine().log().write("player" + other.name());
  swing(true);
}

void Enterance::onTriggerExit(platform::Object& other) {
  if (other.compareTag("Player")) swing(false);
}

void Enterance::reflect(platform::TypeBuilder<Enterance>& t) { t.field("enterancegate", &Enterance::enterancegate); }

}  // namespace props
