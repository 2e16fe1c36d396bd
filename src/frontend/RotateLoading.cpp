/*
 * Spins its object by a step that ignores frame time, so the spin follows the frame rate: at speed
 * 150, 60 frames a second make 120 degrees a second.
 */
#include "frontend/RotateLoading.h"

#include "platform/core/Object.h"

namespace frontend {

void RotateLoading::onFrame() { transform().rotate(platform::Vec3(0.0f, 0.0f, speed / 75.0f)); }

void RotateLoading::reflect(platform::TypeBuilder<RotateLoading>& t) { t.field("speed", &RotateLoading::speed); }

}  // namespace frontend
