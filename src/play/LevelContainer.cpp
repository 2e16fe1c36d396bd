/*
 * Keeps the first holder across scene loads and destroys the whole object of a later one.
 */
#include "play/LevelContainer.h"

#include "platform/core/Engine.h"

namespace play {

void LevelContainer::onCreate() {
  Statics& s = statics(engine());
  // An empty `instance` falls through to registration.
  if (s.instance && s.instance.get() != this) {
    engine().destroy(object());
    return;
  }
  s.instance = this;
  engine().markPersistent(object());
}

void LevelContainer::reflect(platform::TypeBuilder<LevelContainer>& t) {
  t.field("currentLevel", &LevelContainer::currentLevel).staticField("instance", &Statics::instance);
}

}  // namespace play
