// The dents of an enemy car: each hard contact pushes its body model in along the side that was
// hit, a little more with a harder hit, up to a limit. The health component switches it off when
// the enemy is destroyed, so a wreck keeps the dents it had.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
struct Collision;
}  // namespace platform

namespace vehicles {

/// On an enemy vehicle; owned by it. `DamageModel` points at a model object it does not own.
class EnemyDamage : public platform::Component {
public:
  /// The body model that takes the dents (a child without colliders, so physics is unchanged);
  /// empty: nothing is dented.
  platform::Ref<platform::Object> DamageModel;
  /// Contacts slower than this (relative speed, units per second) leave no dent.
  float minimumImpact = 5.0f;
  /// Part of the model's size that one unit per second of impact speed pushes in.
  float dentPerSpeed = 0.01f;
  /// The most one axis of the model can be pushed in, as a part of its size (0..1).
  float maxDent = 0.3f;

  /// When the scene starts it: remembers the model's undented local scale.
  void onStart() override;
  /// While enabled: a contact with at least one point and at least `minimumImpact` dents the model
  /// along its local axis nearest the first contact normal. Disabled, contacts change nothing.
  void onContact(const platform::Collision& collision) override;

  /// How far each local axis of the model is pushed in, as a part of its size.
  platform::Vec3 dents() const { return dents_; }

  static void reflect(platform::TypeBuilder<EnemyDamage>& t);

private:
  platform::Vec3 originalScale_{1, 1, 1};
  platform::Vec3 dents_{0, 0, 0};
  bool started_ = false;
};

}  // namespace vehicles
