#include "play/HPScript.h"

#include "platform/Object.h"
#include "platform/Text.h"

namespace play {

void HPScript::onStart() { HP = getComponent<platform::Text>(); }

void HPScript::reflect(platform::TypeBuilder<HPScript>& t) { t.readOnly("HP", &HPScript::HP); }

}  // namespace play
