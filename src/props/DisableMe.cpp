/*
 * Each enabling starts a sequence that waits and then removes the object.
 */
#include "props/DisableMe.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace props {

void DisableMe::onEnable() { startSequence(Disable(), "Disable"); }

platform::Sequence DisableMe::Disable() {
  co_await platform::waitScaled(time);
  // `destroy` is read after the wait, so a change made while the sequence is pending still decides
  // the outcome.
  if (destroy)
    engine().destroy(object());
  else
    object().setActive(false);
}

void DisableMe::reflect(platform::TypeBuilder<DisableMe>& t) {
  t.field("destroy", &DisableMe::destroy).field("time", &DisableMe::time);
  t.sequence("Disable", &DisableMe::Disable);
}

}  // namespace props
