#include "combat/bombexplosionscript.h"

#include "platform/core/Object.h"

namespace combat {

void bombexplosionscript::onStart() { startSequence(TargetCollision(), "TargetCollision"); }

platform::Sequence bombexplosionscript::TargetCollision() {
  co_await platform::waitScaled(TimeToInstantiateParticle);
  // Both are required level content; a reference left empty is skipped rather than followed.
  if (platform::Object* bomb = Target.get()) bomb->setActive(false);
  if (platform::Object* effect = ExpParticle.get()) effect->setActive(true);
}

void bombexplosionscript::reflect(platform::TypeBuilder<bombexplosionscript>& t) {
  using C = bombexplosionscript;
  t.field("Target", &C::Target)
      .field("ExpParticle", &C::ExpParticle)
      .field("TimeToInstantiateParticle", &C::TimeToInstantiateParticle);
  t.sequence("TargetCollision", &C::TargetCollision);
}

}  // namespace combat
