#include "props/LookAt.h"

#include <cstddef>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace props {

void LookAt::onFrame() {
  // A negative index counts as out of range too, rather than reading before the list.
  if (i < 0 || static_cast<std::size_t>(i) >= target.size()) return;
  const platform::Object* goal = target[static_cast<std::size_t>(i)].get();
  if (!goal) return;
  const platform::Vec3 here = transform().position();
  const platform::Vec3 there = goal->transform().position();
  // Straight above or below there is no heading to take; the pointer keeps the one it has.
  if (there.x == here.x && there.z == here.z) return;
  transform().lookAt(platform::Vec3(there.x, here.y, there.z), platform::Vec3(0, 1, 0));
}

void LookAt::reflect(platform::TypeBuilder<LookAt>& t) { t.field("target", &LookAt::target).field("i", &LookAt::i); }

}  // namespace props
