// A mission vehicle shows smoke at half its hit points, fire at a fifth, and its explosion once when
// wrecked; a vehicle that gets its hit points back stops smoking.
#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "vehicles/DamageSmoke.h"
#include "vehicles/VehicleCollision.h"

namespace vehicles::tests {
namespace {

const platform::TypeRegistry& types() {
  static const platform::TypeRegistry* t = [] {
    auto* r = new platform::TypeRegistry();
    app::registerAll(*r);
    return r;
  }();
  return *t;
}

TEST(DamageSmokeTest, SmokeAtHalfFireAtAFifthAndOneExplosionWhenWrecked) {
  platform::tests::TestEngine run({.types = &types()});
  platform::Engine& e = run.engine();
  platform::Object& truck = e.createObject("Truck");
  auto& rules = truck.addComponent<VehicleCollision>();
  rules.HP = 200;
  platform::Object& smoke = e.createObject("Smoke", &truck);
  platform::Object& fire = e.createObject("Fire", &truck);
  platform::Object& boom = e.createObject("Explosion", &truck);
  for (platform::Object* o : {&smoke, &fire, &boom}) o->setActive(false);
  auto& glue = truck.addComponent<DamageSmoke>();
  glue.smoke = &smoke;
  glue.fire = &fire;
  glue.explosion = &boom;
  run.frames(1);

  struct Step {
    int hp;
    bool smoke, fire, boom;
  };
  const Step steps[] = {{200, false, false, false}, {105, false, false, false}, {100, true, false, false},
                        {41, true, false, false},   {40, true, true, false},    {150, false, false, false},
                        {0, true, true, true}};
  for (const Step& s : steps) {
    rules.HP = s.hp;
    run.frames(1);
    EXPECT_EQ(smoke.activeSelf(), s.smoke) << "at " << s.hp;
    EXPECT_EQ(fire.activeSelf(), s.fire) << "at " << s.hp;
    EXPECT_EQ(boom.activeSelf(), s.boom) << "at " << s.hp;
  }
  // The explosion is shown once: hidden by its own effect's end, it stays hidden.
  boom.setActive(false);
  run.frames(3);
  EXPECT_FALSE(boom.activeSelf());
}

}  // namespace
}  // namespace vehicles::tests
