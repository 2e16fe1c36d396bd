/*
 * Waits out a configurable delay in one sequence and registers both under their own names.
 */
#include "props/tweendis.h"

namespace props {

platform::Sequence tweendis::TweenDis() { co_await platform::waitScaled(distime); }

void tweendis::reflect(platform::TypeBuilder<tweendis>& t) {
  t.field("distime", &tweendis::distime);
  t.sequence("TweenDis", &tweendis::TweenDis);
}

}  // namespace props
