#include "platform/effects/WheelDust.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace platform {

// Fills only references still empty. The flag is set even when nothing was found, so the search is
// not repeated every frame.
void WheelDust::resolve() {
  if (!wheel)
    if (Object* p = object().parent()) wheel = p->getComponent<WheelCollider>();
  if (!emitter) emitter = object().getComponent<ParticleEmitter>();
  resolved_ = true;
}

void WheelDust::onStart() { resolve(); }

const MeshRenderer* WheelDust::groundMesh(const Object& ground) {
  if (&ground != meshOf_ || meshAt_ != engine().structureVersion()) {
    meshOf_ = &ground;
    mesh_ = ground.getComponent<MeshRenderer>();
    meshAt_ = engine().structureVersion();
  }
  return mesh_;
}

void WheelDust::onLateFrame() {
  if (!resolved_) resolve();
  ParticleEmitter* e = emitter.get();
  const WheelCollider* w = wheel.get();
  if (!e) return;
  const float speed = w && w->isGrounded() ? std::abs(w->groundHit().forwardSpeed) : 0.0f;
  if (speed < minSpeed) {
    if (e->isPlaying()) e->Stop();
    return;
  }
  const WheelHit& hit = w->groundHit();
  // Just above the ground, so the puffs are not born inside it.
  e->transform().setPosition(hit.point + hit.normal * 0.08f);
  const float boost = w->motorTorque != 0.0f ? driveBoost : 1.0f;
  e->rate = std::min(maxRate, speed * ratePerSpeed * boost);
  if (groundTint)
    if (Object* ground = hit.object.get())
      if (const MeshRenderer* m = groundMesh(*ground)) {
        const Color earth = m->sideColor.w > 0 ? m->sideColor : m->color;
        e->tint = Color(glm::mix(Vec3(earth), Vec3(1.0f), 0.35f), 1.0f);
      }
  if (!e->isPlaying()) e->Play();
}

void WheelDust::reflect(TypeBuilder<WheelDust>& t) {
  t.field("wheel", &WheelDust::wheel)
      .field("emitter", &WheelDust::emitter)
      .field("minSpeed", &WheelDust::minSpeed)
      .field("ratePerSpeed", &WheelDust::ratePerSpeed)
      .field("maxRate", &WheelDust::maxRate)
      .field("driveBoost", &WheelDust::driveBoost)
      .field("groundTint", &WheelDust::groundTint);
}

}  // namespace platform
