/*
 * Adds up a dent for each model axis and rebuilds the model's scale from those sums. onStart has
 * to capture the undented scale first, so contacts before it are ignored. The sums only grow, up
 * to the limit.
 */
#include "vehicles/EnemyDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Collision.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vehicles {

void EnemyDamage::onStart() {
  if (platform::Object* model = DamageModel.get()) originalScale_ = model->transform().localScale();
  started_ = true;
}

void EnemyDamage::onContact(const platform::Collision& collision) {
  if (!enabled() || !started_ || collision.contacts.empty()) return;
  platform::Object* model = DamageModel.get();
  if (!model) return;
  const float impact = glm::length(collision.relativeVelocity);
  if (impact < minimumImpact) return;
  // The side that was hit, in the model's own axes.
  const platform::Vec3 local = glm::inverse(model->transform().rotation()) * collision.contacts.front().normal;
  const platform::Vec3 a(std::abs(local.x), std::abs(local.y), std::abs(local.z));
  const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
  const float limit = std::clamp(maxDent, 0.0f, 1.0f);
  dents_[axis] = std::clamp(dents_[axis] + impact * std::max(dentPerSpeed, 0.0f), 0.0f, limit);
  // Starts from the undented scale, so earlier dents are not applied twice. With the default
  // settings, hits of 20 and 15 on one axis add 0.2 and 0.15, are held at 0.3, and leave 0.7 of
  // the size.
  platform::Vec3 scale = originalScale_;
  for (int i = 0; i < 3; ++i) scale[i] *= 1.0f - dents_[i];
  model->transform().setLocalScale(scale);
}

void EnemyDamage::reflect(platform::TypeBuilder<EnemyDamage>& t) {
  using E = EnemyDamage;
  t.field("DamageModel", &E::DamageModel)
      .field("minimumImpact", &E::minimumImpact)
      .field("dentPerSpeed", &E::dentPerSpeed)
      .field("maxDent", &E::maxDent)
      .readOnly("dents", &E::dents_);
}

}  // namespace vehicles
