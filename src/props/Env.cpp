/*
 * Settles at start, through a slot kept per engine, whether this copy stays.
 */
#include "props/Env.h"

namespace props {

void Env::onStart() {
  platform::Engine& e = engine();
  Statics& s = statics(e);
  if (s.instance && s.instance.get() != this) {
    e.destroy(object());
    // Leaving here keeps the rejected copy from overwriting `instance` or being marked persistent.
    return;
  }
  s.instance = this;
  e.markPersistent(object());
}

void Env::reflect(platform::TypeBuilder<Env>& t) { t.staticField("instance", &Statics::instance); }

}  // namespace props
