#include "props/transmove.h"

#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace props {

void transmove::onPhysicsStep() {
  // An index outside the list (a landing that set 1 on a one-target list) holds the flight rather
  // than reading past the list.
  if (currentTarget < 0 || static_cast<std::size_t>(currentTarget) >= Target.size()) return;
  const platform::Object* goal = Target[static_cast<std::size_t>(currentTarget)].get();
  if (!goal) return;
  transform().lookAt(goal->transform().position(), platform::Vec3(0, 1, 0));
  const float step = speed * static_cast<float>(engine().time().fixedDeltaTime());
  transform().translate(platform::Vec3(0, 0, step));
}

void transmove::reflect(platform::TypeBuilder<transmove>& t) {
  t.field("translatex", &transmove::translatex)
      .field("translateY", &transmove::translateY)
      .field("translateZ", &transmove::translateZ)
      .field("speed", &transmove::speed)
      .field("Target", &transmove::Target)
      .field("currentTarget", &transmove::currentTarget);
}

}  // namespace props
