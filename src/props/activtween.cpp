/*
 * Turns a tagged trigger entry into enabling the tween; with no exit hook here, leaving the
 * trigger changes nothing.
 */
#include "props/activtween.h"

#include "platform/anim/TweenPosition.h"
#include "platform/core/Object.h"

namespace props {

void activtween::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("Player")) return;
  if (platform::TweenPosition* tween = tp.get()) tween->setEnabled(true);
}

void activtween::reflect(platform::TypeBuilder<activtween>& t) { t.field("tp", &activtween::tp); }

}  // namespace props
