/*
 * Turns its object a little each frame, in proportion to the time that frame took.
 */
#include "props/planetRotate.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace props {

void planetRotate::onFrame() {
  const float dt = static_cast<float>(engine().time().deltaTime());
  // Multiplying by `dt` keeps the rate independent of the frame rate: a factor of 10 at speed 0.1
  // is 1 degree per second, or 0.02 degrees in a frame of 0.02 s.
  transform().rotate(platform::Vec3(rotateFactorX * speed * dt, rotateFactorY * speed * dt,
                                    static_cast<float>(rotateFactorZ) * speed * dt));
}

void planetRotate::reflect(platform::TypeBuilder<planetRotate>& t) {
  t.field("rotateFactorZ", &planetRotate::rotateFactorZ)
      .field("rotateFactorY", &planetRotate::rotateFactorY)
      .field("rotateFactorX", &planetRotate::rotateFactorX)
      .field("speed", &planetRotate::speed);
}

}  // namespace props
