// Dust thrown up behind a wheel: while the wheel is on the ground and rolling, the dust emitter on
// this object streams puffs from where the tyre meets the ground, more the faster the wheel goes
// (and more still while it drives), in the colour of the earth under it.
#pragma once

#include <cstdint>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class MeshRenderer;
class Object;
class ParticleEmitter;
class WheelCollider;

class WheelDust : public Component {
public:
  /// The wheel; none: the WheelCollider on this object's parent (at start).
  Ref<WheelCollider> wheel;
  /// The emitter; none: the ParticleEmitter on this object (at start). It should not play on enable:
  /// this component starts and stops it.
  Ref<ParticleEmitter> emitter;
  /// Ground speed below which the wheel throws no dust, units per second.
  float minSpeed = 2.0f;
  /// Puffs per second for each unit per second of ground speed, and the most per second.
  float ratePerSpeed = 2.5f;
  float maxRate = 40.0f;
  /// Times more dust while the wheel's motor drives it (a spinning, pushing wheel throws more).
  float driveBoost = 1.6f;
  /// Take the dust's tint from the ground under the wheel: the side colour of a terrain strip
  /// (its earth), else its MeshRenderer's colour, lightened.
  bool groundTint = true;

  void onStart() override;
  /// Each frame, after the physics: the emitter to the contact point, its rate from the speed.
  void onLateFrame() override;

  static void reflect(TypeBuilder<WheelDust>& t);

private:
  void resolve();
  // The mesh of the ground under the wheel, looked up again only when the wheel is on other ground
  // or the scene's structure changed, not every frame.
  const MeshRenderer* groundMesh(const Object& ground);
  bool resolved_ = false;
  const Object* meshOf_ = nullptr;
  const MeshRenderer* mesh_ = nullptr;
  std::uint64_t meshAt_ = 0;
};

}  // namespace platform
