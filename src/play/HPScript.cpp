/*
 * Looks up the text on its own object at start and reflects it read-only.
 */
#include "play/HPScript.h"

#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace play {

void HPScript::onStart() { HP = getComponent<platform::Text>(); }

void HPScript::reflect(platform::TypeBuilder<HPScript>& t) { t.readOnly("HP", &HPScript::HP); }

}  // namespace play
