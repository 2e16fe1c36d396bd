/*
 * Small scenes are built from boxes, meshes, triggers and wheels, stepped through the Bullet world
 * at 50 steps a second, and then judged by where the transforms end up, what the listeners heard
 * and what raycasts hit. Control runs one way in most of it: components describe the bodies, a
 * step takes over their changes and simulates, and the poses and notifications come back to the
 * objects. Changes made between steps, such as a new position, layer or collider size, are
 * therefore followed by at least one step before their effect is checked. Expected heights and
 * speeds follow from the shapes' sizes and from free fall at 9.81.
 */
#include <cmath>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/PhysicsTestScene.h"
#include "platform/physics/CapsuleCollider.h"

namespace platform::tests {
namespace {

TEST(PhysicsWorldTest, TheFirstBodyInstallsTheBulletWorldAsTheEngineBackend) {
  PhysicsScene s;
  // A scene without bodies has no physics backend at all, so code asking the engine for one must
  // expect null until a body exists.
  EXPECT_EQ(s.engine().physics(), nullptr);
  s.box("Crate", Vec3(0, 5, 0));
  ASSERT_NE(s.engine().physics(), nullptr);
  EXPECT_TRUE(s.world().attached());
  EXPECT_EQ(s.world().bodyCount(), 1u);
}

TEST(PhysicsWorldTest, ConstraintBits98KeepABodyInTheYZPlaneTurningAboutXOnly) {
  PhysicsScene s;
  s.ground();
  Object& o = s.box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 2));
  auto& rb = *o.getComponent<Rigidbody>();
  // 98 is 2 + 32 + 64, three bits for the three things held at zero below: movement along X and
  // spin about Y and about Z.
  rb.setConstraints(98);
  rb.setVelocity(Vec3(3, 4, 2));
  rb.setAngularVelocity(Vec3(2, 2, 2));
  for (int i = 0; i < 100; ++i) {
    // Pushed against the constraints on every step, so that a lock applied only once, when the
    // velocities are set, would not pass.
    rb.addTorque(Vec3(5, 50, 50));
    rb.addForce(Vec3(500, 0, 0));
    s.steps();
    // Compared exactly, because even a tiny error per step would add up to a drift out of the
    // plane.
    ASSERT_EQ(o.transform().position().x, 0.0f) << "step " << i;
    ASSERT_EQ(rb.velocity().x, 0.0f);
    ASSERT_EQ(rb.angularVelocity().y, 0.0f);
    ASSERT_EQ(rb.angularVelocity().z, 0.0f);
  }
  // The right axis never left world X, while the box turned about it and moved along Z.
  EXPECT_NEAR(o.transform().right().x, 1.0f, 1e-5f);
  // Guards against a body that is simply frozen: the free directions must still show movement and
  // turning.
  EXPECT_GT(std::abs(o.transform().position().z), 0.5f);
  EXPECT_GT(std::abs(glm::dot(o.transform().up(), Vec3(0, 0, 1))), 0.01f);
}

TEST(PhysicsWorldTest, ABodyFallsAndComesToRestOnABox) {
  PhysicsScene s;
  // A mass of 0 makes a box without a rigid body. The table's top is at 1, so the crate, half a
  // unit from centre to base, comes to rest at 1.5.
  s.box("Table", Vec3(0, 0.5f, 0), Vec3(4, 1, 4), 0);
  Object& crate = s.box("Crate", Vec3(0.3f, 4, -0.2f), Vec3(1), 5);
  s.steps(10);
  EXPECT_LT(crate.transform().position().y, 4.0f);
  s.steps(140);
  const Vec3 p = crate.transform().position();
  EXPECT_NEAR(p.y, 1.5f, 0.02f);
  EXPECT_NEAR(p.x, 0.3f, 0.01f);
  EXPECT_LT(glm::length(crate.getComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST(PhysicsWorldTest, EachShapeRestsOnATriangleMeshGroundAtItsOwnHeight) {
  PhysicsScene s;
  Object& floor = s.engine().createObject("Floor");
  floor.transform().setPosition(Vec3(0, 2, 0));
  auto& mesh = floor.addComponent<TerrainCollider>();
  // Each three points form a triangle, and two of them make a 20 by 20 square. The seventh has no
  // partners; were it used, the ground would not be flat.
  mesh.points = {Vec3(-10, 0, -10), Vec3(-10, 0, 10), Vec3(10, 0, -10),
                 Vec3(10, 0, -10), Vec3(-10, 0, 10), Vec3(10, 0, 10), Vec3(0, 5, 0)};  // the last point is dropped
  struct Shape {
    const char* name;
    std::function<void(Object&)> add;
    // Floor height 2 plus the distance from the shape's centre to its lowest point: 0.25 for the
    // box, 0.4 for the sphere. The capsule's height of 2 includes its round ends, giving 1, and
    // the unit box scaled by 3 gives 1.5.
    float restY;
  };
  const Shape shapes[] = {
      {"box", [](Object& o) { o.addComponent<BoxCollider>().size = Vec3(1, 0.5f, 1); }, 2.25f},
      {"sphere", [](Object& o) { o.addComponent<SphereCollider>().radius = 0.4f; }, 2.4f},
      {"capsule", [](Object& o) {
         auto& c = o.addComponent<CapsuleCollider>();
         c.radius = 0.3f;
         c.height = 2.0f;
       }, 3.0f},
      {"scaled box", [](Object& o) {
         o.transform().setLocalScale(Vec3(1, 3, 1));
         o.addComponent<BoxCollider>();
       }, 3.5f},
  };
  std::vector<Object*> bodies;
  float x = -6;
  for (const Shape& shape : shapes) {
    Object& o = s.engine().createObject(shape.name);
    o.transform().setPosition(Vec3(x += 3, 5, 0));
    // Keeps the shapes upright; a capsule that tipped over would rest at its radius instead of at
    // half its height.
    o.addComponent<Rigidbody>().setConstraints(Rigidbody::FreezeRotation);
    shape.add(o);
    bodies.push_back(&o);
  }
  s.steps(150);
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(bodies[i]->transform().position().y, shapes[i].restY, 0.03f) << shapes[i].name;
  // Cast down at a corner away from the bodies, over the second triangle, so the hit can only be
  // the mesh.
  auto hit = s.world().raycast(Vec3(8, 10, 8), Vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &floor);
  EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f);
}

TEST(PhysicsWorldTest, MovingTheTransformOfADynamicBodyTeleportsIt) {
  PhysicsScene s;
  s.ground();
  Object& crate = s.box("Crate", Vec3(0, 0.5f, 0));
  s.steps(20);
  // The position set by hand must win over the one the body had in the simulation. One step of
  // gravity then takes away only about 0.004, so the crate is still above 9.9.
  crate.transform().setPosition(Vec3(0, 10, 5));
  s.steps(1);
  EXPECT_NEAR(crate.transform().position().z, 5.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().y, 9.9f);
}

TEST(PhysicsWorldTest, AChildBodyIsSimulatedOnItsOwnInWorldSpaceAndDetachingKeepsItsPose) {
  PhysicsScene s;
  s.ground();
  Object& parent = s.box("Parent", Vec3(0, 0.5f, 0));
  Object& child = s.engine().createObject("Child", &parent);
  // World height 3.5 above the ground. Were the box part of the parent's body, it would stay up
  // there with the parent instead of landing at 0.5.
  child.transform().setLocalPosition(Vec3(0, 3, 5));
  child.addComponent<Rigidbody>();
  child.addComponent<BoxCollider>();
  s.steps(100);
  // The child fell on its own (its collider is not part of the parent's body) and landed beside it.
  EXPECT_NEAR(child.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(child.transform().position().z, 5.0f, 0.02f);
  EXPECT_NEAR(parent.transform().position().y, 0.5f, 0.02f);

  const Vec3 before = child.transform().position();
  // The child's local offset is now about (0, 0, 5), since both boxes rest at 0.5. Detaching
  // without keeping the world pose would drop it half a unit into the ground.
  child.setParent(nullptr, true);
  s.steps(1);
  EXPECT_NEAR(glm::length(child.transform().position() - before), 0.0f, 1e-3f);
}

TEST(PhysicsWorldTest, TriggersReportEnterStayAndExitToBothObjectsEnabledOrNot) {
  PhysicsScene s;
  Object& zone = s.engine().createObject("Zone");
  zone.transform().setPosition(Vec3(0, 5, 0));
  auto& box = zone.addComponent<BoxCollider>();
  box.size = Vec3(4, 2, 4);
  box.isTrigger = true;
  auto& zoneEars = zone.addComponent<PhysicsListener>();
  zoneEars.setEnabled(false);  // contacts and triggers reach disabled components too

  Object& ball = s.engine().createObject("Ball");
  ball.transform().setPosition(Vec3(0, 8, 0));
  ball.addComponent<Rigidbody>();
  ball.addComponent<SphereCollider>().radius = 0.25f;
  auto& ballEars = ball.addComponent<PhysicsListener>();

  // The zone spans heights 4 to 6. The ball touches it after about 0.6 s and leaves after about
  // 0.93 s, some 16 steps, so at least 3 stays is a loose bound.
  s.steps(100);  // falls through the zone: a trigger pushes nothing
  EXPECT_LT(ball.transform().position().y, 0.0f);
  for (PhysicsListener* ears : {&zoneEars, &ballEars}) {
    EXPECT_EQ(ears->count("enter"), 1);
    EXPECT_GE(ears->count("stay"), 3);
    EXPECT_EQ(ears->count("exit"), 1);
    EXPECT_EQ(ears->count("contact"), 0);
    ASSERT_FALSE(ears->seen.empty());
    // Stays may come only between the enter and the exit, so these two must be the first and last
    // entries.
    EXPECT_EQ(ears->seen.front().what, "enter");
    EXPECT_EQ(ears->seen.back().what, "exit");
  }
  EXPECT_EQ(zoneEars.seen.front().other, "Ball");
  EXPECT_EQ(ballEars.seen.front().other, "Zone");
}

TEST(PhysicsWorldTest, ATriggerOnAChildReachesTheBodyObjectWithTheOtherCollidersObject) {
  PhysicsScene s;
  Object& zone = s.engine().createObject("Water");
  zone.transform().setPosition(Vec3(0, 0, 0));
  auto& box = zone.addComponent<BoxCollider>();
  box.size = Vec3(4, 2, 4);
  box.isTrigger = true;

  Object& car = s.engine().createObject("Car");
  car.transform().setPosition(Vec3(0, 4, 0));
  car.addComponent<Rigidbody>();
  auto& carEars = car.addComponent<PhysicsListener>();
  Object& shell = s.engine().createObject("Shell", &car);
  // The car has no collider of its own; the shell's box serves as the shape of the car's body. The
  // trigger is reported to both objects, once each.
  shell.addComponent<BoxCollider>();
  auto& shellEars = shell.addComponent<PhysicsListener>();

  s.steps(60);
  EXPECT_EQ(carEars.count("enter"), 1);
  EXPECT_EQ(shellEars.count("enter"), 1);
  EXPECT_EQ(carEars.seen.front().other, "Water");
}

TEST(PhysicsWorldTest, AContactBeginsOnceAndReachesBothSidesWithPointsAndRelativeSpeed) {
  PhysicsScene s;
  Object& floor = s.ground();
  auto& floorEars = floor.addComponent<PhysicsListener>();
  floorEars.setEnabled(false);
  Object& crate = s.box("Crate", Vec3(0, 5.5f, 0));
  auto& crateEars = crate.addComponent<PhysicsListener>();

  s.steps(150);  // lands after about a second, then rests
  // The crate goes on resting on the floor for the remaining steps, so a count of 1 shows that a
  // lasting contact is not reported again.
  ASSERT_EQ(crateEars.count("contact"), 1);
  ASSERT_EQ(floorEars.count("contact"), 1);
  const Collision& hit = crateEars.seen.front().collision;
  EXPECT_EQ(crateEars.seen.front().other, "Ground");
  EXPECT_EQ(hit.otherBody.get(), nullptr);  // the ground is static
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts.front().point.y, 0.0f, 0.05f);
  EXPECT_GT(hit.contacts.front().normal.y, 0.99f);  // away from the ground, towards the crate
  // Five metres of fall: sqrt(2 g h) ~ 9.9; the step that finds the contact may be a step late.
  EXPECT_NEAR(glm::length(hit.relativeVelocity), std::sqrt(2 * 9.81f * 5.0f), 0.5f);
  EXPECT_GT(hit.relativeVelocity.y, 0.0f);  // the ground rises towards the falling crate

  // The floor sees the same hit mirrored: the speed is equal, the normal points down, and the
  // other body is the crate, which does have one.
  const Collision& seenByFloor = floorEars.seen.front().collision;
  EXPECT_EQ(floorEars.seen.front().other, "Crate");
  EXPECT_EQ(seenByFloor.otherBody.get(), &crate);
  EXPECT_NEAR(glm::length(seenByFloor.relativeVelocity), glm::length(hit.relativeVelocity), 1e-4f);
  EXPECT_LT(seenByFloor.contacts.front().normal.y, -0.99f);
}

TEST(PhysicsWorldTest, TheLayerMatrixLetsABodyMovedToAnIgnoredLayerFallThroughOnTheNextStep) {
  BuildSettings build;
  tests::TempDir content;
  build.contentDir = content.path();
  // The layer needs its name before the world is set up, because the ignore list in build.json
  // refers to layers by name or by number.
  build.layers[19] = "DeadEnemy";
  {
    // The inner scope closes the stream, so the file is completely written before the scene reads
    // it.
    std::ofstream out(content.path() / "build.json");
    out << R"({"scenes": [], "physics": {"ignore": [["DeadEnemy", 0], [3, "NoSuchLayer"]]}})";
  }
  PhysicsScene s(build);
  s.ground();
  Object& wreck = s.box("Wreck", Vec3(0, 0.5f, 0));
  Object& other = s.box("Other", Vec3(3, 0.5f, 0));
  EXPECT_FALSE(s.world().layersCollide(19, 0));
  EXPECT_TRUE(s.world().layersCollide(19, 19));
  EXPECT_TRUE(s.world().layersCollide(3, 0));  // the entry naming no layer is skipped
  s.steps(25);
  EXPECT_NEAR(wreck.transform().position().y, 0.5f, 0.02f);

  // The wreck is already at rest on the ground when its layer changes, so the existing contact
  // must be dropped too. Half a second of fall is about 1.2, from 0.5 down to about -0.7.
  wreck.setLayer(19);
  s.steps(25);
  EXPECT_LT(wreck.transform().position().y, -0.5f);
  EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f);

  s.world().setLayersCollide(19, 0, true);  // and back: the next step catches nothing it has passed
  // Set as (19, 0) and read as (0, 19): the order of the two layers does not matter.
  EXPECT_TRUE(s.world().layersCollide(0, 19));
}

TEST(PhysicsWorldTest, TheGamesBuildFileKeepsWrecksFromHittingOneAnother) {
  PhysicsScene s(BuildSettings::load(TORVANE_CONTENT_DIR));
  const int dead = s.engine().build().layerNamed("DeadEnemy");
  // Pins the number as well as the name, so that moving the layer in the game's build file shows
  // up here.
  ASSERT_EQ(dead, 19);
  EXPECT_FALSE(s.world().layersCollide(dead, dead));
  EXPECT_TRUE(s.world().layersCollide(dead, 0));
  EXPECT_TRUE(s.world().layersCollide(0, 0));
}

TEST(PhysicsWorldTest, RaycastsReportPointNormalAndObjectWithoutALengthLimit) {
  PhysicsScene s;
  Object& wall = s.box("Wall", Vec3(0, 0, 500), Vec3(10, 10, 1), 0);
  Object& car = s.engine().createObject("Car");
  car.transform().setPosition(Vec3(0, 0, 40));
  car.addComponent<Rigidbody>().useGravity = false;
  Object& shell = s.engine().createObject("Shell", &car);
  shell.addComponent<BoxCollider>().size = Vec3(2);
  Object& zone = s.box("Zone", Vec3(0, 0, 20), Vec3(2), 0);
  zone.getComponent<BoxCollider>()->isTrigger = true;
  s.steps(1);

  // The direction has length 3 but the distance is still 39, so it is counted in world units and
  // not in multiples of the direction. The shell's near face is at 40 - 1 = 39.
  auto hit = s.world().raycast(Vec3(0, 0, 0), Vec3(0, 0, 3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &shell);  // the trigger in between is passed by default
  // The object is the one holding the collider, while the body is the one it belongs to, here on
  // the parent.
  EXPECT_EQ(hit->body, car.getComponent<Rigidbody>());
  EXPECT_NEAR(hit->point.z, 39.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(hit->distance, 39.0f, 1e-3f);

  hit = s.world().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), PhysicsWorld::unlimited, std::nullopt, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &zone);

  // The limit of 30 ends short of the shell at 39, and the trigger at 19 is passed over, so
  // nothing is hit.
  hit = s.world().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 30.0f);
  EXPECT_FALSE(hit);

  // Only the car's layer is set, yet the mask also hides the shell, and the ray goes on to the
  // wall's near face at 500 - 0.5.
  car.setLayer(4);
  hit = s.world().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), PhysicsWorld::unlimited, ~(1u << 4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
  EXPECT_EQ(hit->body, nullptr);
  EXPECT_NEAR(hit->point.z, 499.5f, 1e-2f);

  EXPECT_FALSE(s.world().raycast(Vec3(0, 0, 0), Vec3(0, 0, -1)));
  // A direction of zero length gives no hit rather than an invalid ray.
  EXPECT_FALSE(s.world().raycast(Vec3(0, 0, 0), Vec3(0)));
}

TEST(PhysicsWorldTest, AWheelIsGroundedOnTheFloorAndNotInTheAir) {
  PhysicsScene s;
  s.ground();
  Object& car = s.car(Vec3(0, 0.8f, 0));
  s.steps(50);
  EXPECT_EQ(s.groundedWheels(car), 4);
  for (WheelCollider* w : s.wheelsOf(car)) {
    EXPECT_GT(w->compression(), 0.0f);
    EXPECT_NEAR(w->groundHit().point.y, 0.0f, 1e-3f);
    // 1000 * 9.81 / 4 is about 2450 per wheel; the margin of 60 leaves room for springs that have
    // not quite settled after one second.
    EXPECT_EQ(w->groundHit().object.get()->name(), "Ground");
    // Four wheels carry the car's weight.
    EXPECT_NEAR(w->groundHit().force, 1000 * 9.81f / 4, 60.0f);
  }
  // The wheels must lose the ground within a single step, without keeping the hit from before the
  // jump.
  car.transform().setPosition(Vec3(0, 10, 0));
  s.steps(1);
  EXPECT_EQ(s.groundedWheels(car), 0);
}

TEST(PhysicsWorldTest, RemovingACollidersObjectEndsItsContactsAndShapes) {
  PhysicsScene s;
  s.ground();
  Object& crate = s.box("Crate", Vec3(0, 0.5f, 0));
  Object& lid = s.engine().createObject("Lid", &crate);
  lid.transform().setLocalPosition(Vec3(0, 1, 0));
  lid.addComponent<BoxCollider>();
  s.steps(10);
  lid.setActive(false);
  // The new box has its base half a unit below the ground, so the solver has to push the crate up
  // until its centre rests at 1.
  crate.getComponent<BoxCollider>()->size = Vec3(2);  // rebuilt while the body is in the world
  s.steps(30);
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
  s.engine().destroy(crate);
  s.steps(2);
  // The ground is still in the scene but has no rigid body, so it does not count.
  EXPECT_EQ(s.world().bodyCount(), 0u);
}

}  // namespace
}  // namespace platform::tests
