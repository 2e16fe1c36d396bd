// An enemy's dents: hard contacts push its body model in along the side that was hit, up to a
// limit, and nothing more once the component is switched off.
#include <string>

#include <gtest/gtest.h>

#include "HealthWorld.h"

namespace vehicles::tests {
namespace {

using platform::Object;
using platform::Vec3;

class DentWorld : public HealthWorld {
protected:
  void SetUp() override {
    Object& car = engine().createObject("EnemyCar");
    model = &engine().createObject("Body", &car);
    model->transform().setLocalScale(Vec3(2, 1, 4));
    dents = &car.addComponent<EnemyDamage>();
    dents->DamageModel = model;
    frames();
  }

  void hit(Vec3 normal, float speed, bool withPoint = true) {
    platform::Collision c;
    c.other = &engine().createObject("Wall");
    if (withPoint) c.contacts.push_back(platform::ContactPoint{Vec3(0), normal});
    c.relativeVelocity = Vec3(0, 0, speed);
    engine().deliverContact(dents->object(), c);
  }

  Vec3 scale() const { return model->transform().localScale(); }

  Object* model = nullptr;
  EnemyDamage* dents = nullptr;
};

TEST_F(DentWorld, AHardHitPushesTheModelInAlongTheAxisNearestTheContactNormal) {
  hit(Vec3(0.2f, 0, -0.9f), 10);  // 10 units/s: a tenth of the size
  EXPECT_FLOAT_EQ(scale().x, 2.0f);
  EXPECT_FLOAT_EQ(scale().y, 1.0f);
  EXPECT_FLOAT_EQ(scale().z, 3.6f);
  hit(Vec3(1, 0, 0), 20);
  EXPECT_FLOAT_EQ(scale().x, 1.6f);
  EXPECT_FLOAT_EQ(scale().z, 3.6f);
}

TEST_F(DentWorld, TheAxisIsTheModelsOwnWhenItIsTurned) {
  model->transform().setLocalEulerAngles(Vec3(0, 90, 0));  // its z now lies along the world x
  hit(Vec3(1, 0, 0), 10);
  EXPECT_FLOAT_EQ(scale().x, 2.0f);
  EXPECT_NEAR(scale().z, 3.6f, 1e-5f);
}

TEST_F(DentWorld, DentsAddUpToTheLimit) {
  for (int i = 0; i < 10; ++i) hit(Vec3(0, 0, 1), 10);
  EXPECT_FLOAT_EQ(dents->dents().z, 0.3f);
  EXPECT_FLOAT_EQ(scale().z, 2.8f);
}

TEST_F(DentWorld, SoftContactsContactsWithoutPointsAndASwitchedOffComponentLeaveNoDent) {
  hit(Vec3(0, 0, 1), 4.9f);
  hit(Vec3(0, 0, 1), 30, false);
  dents->setEnabled(false);
  hit(Vec3(0, 0, 1), 30);
  EXPECT_EQ(scale(), Vec3(2, 1, 4));
  dents->setEnabled(true);
  hit(Vec3(0, 0, 1), 5);
  EXPECT_FLOAT_EQ(scale().z, 3.8f);
}

TEST_F(DentWorld, WithoutAModelNothingIsDented) {
  dents->DamageModel = nullptr;
  hit(Vec3(0, 0, 1), 30);
  EXPECT_EQ(dents->dents(), Vec3(0));
}

}  // namespace
}  // namespace vehicles::tests
