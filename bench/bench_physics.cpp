// What our physics costs per fixed step, against its floor in the same run: a bare Bullet world
// holding the same bodies and shapes with our colliders' friction, stepped the same way (one 0.02 s
// step, sleeping off, four suspension rays and forces for the car's wheels).
//
// - Level: a terrain strip (a triangle mesh), a side-on car with four ray-cast wheels on held
//   throttle, and six crates; ours is one engine frame at 50 fps (one physics step, the car's
//   controller, the write-back of every pose and the event pass). Our world puts every body's
//   shapes in a compound, even a single box, so the fair floor is the bare world with the same
//   compounds (BareCompounds); BareBullet gives the crates plain boxes, as a hand-built world would.
// - Bodies/N: N crates resting on a ground box, for N = 10, 100 and 1,000; again against plain boxes
//   and against the same compounds.
//
// Read the ratio ours / bare of each pair; run in a release build.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "app/registerPlatform.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicles/CarController.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using platform::Vec3;

const platform::TypeRegistry& types() {
  static const platform::TypeRegistry* t = [] {
    auto* r = new platform::TypeRegistry();
    platform::registerPlatform(*r);
    return r;
  }();
  return *t;
}

std::filesystem::path freshDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torvane-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// An engine on a virtual clock of 50 frames a second: one physics step per frame.
struct Ours {
  std::filesystem::path dir = freshDir();
  platform::VirtualClock* clock = nullptr;
  std::unique_ptr<platform::Engine> engine;
  Ours() {
    platform::EngineConfig config;
    config.types = &types();
    config.dataDir = dir / "data";
    config.build.contentDir = dir / "content";
    config.echoLog = false;
    auto c = std::make_unique<platform::VirtualClock>();
    clock = c.get();
    config.clock = std::move(c);
    engine = std::make_unique<platform::Engine>(std::move(config));
  }
  ~Ours() {
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void frame() {
    clock->tick(50);
    engine->runFrame();
  }
  platform::Object& box(Vec3 at, Vec3 size, float mass) {
    platform::Object& o = engine->createObject("Box");
    o.transform().setPosition(at);
    if (mass > 0) o.addComponent<platform::Rigidbody>().mass = mass;
    o.addComponent<platform::BoxCollider>().size = size;
    return o;
  }
};

std::vector<float> stripHeights() {
  std::vector<float> h;
  for (int i = 0; i <= 250; ++i) {
    const float z = -50.0f + static_cast<float>(i);
    h.push_back(z >= 20 && z <= 32 ? (z - 20) * 0.25f : 0.0f);
  }
  return h;
}

constexpr float wheelX[4] = {-0.8f, 0.8f, -0.8f, 0.8f};
constexpr float wheelZ[4] = {-1.4f, -1.4f, 1.4f, 1.4f};

void buildOurLevel(Ours& w) {
  platform::Object& strip = w.engine->createObject("Strip");
  auto& t = strip.addComponent<platform::TerrainCollider>();
  t.startZ = -50;
  t.heights = stripHeights();
  platform::Object& car = w.engine->createObject("Car");
  car.transform().setPosition(Vec3(0, 0.7f, 0));
  auto& rb = car.addComponent<platform::Rigidbody>();
  rb.mass = 1000;
  rb.setConstraints(98);
  auto& shell = car.addComponent<platform::BoxCollider>();
  shell.size = Vec3(1.8f, 0.6f, 4.0f);
  shell.center = Vec3(0, 0.5f, 0);
  for (int i = 0; i < 4; ++i) {
    platform::Object& o = w.engine->createObject("Wheel", &car);
    o.transform().setLocalPosition(Vec3(wheelX[i], 0, wheelZ[i]));
    o.addComponent<platform::WheelCollider>();
  }
  car.addComponent<platform::CarController>();
  for (int i = 0; i < 6; ++i) w.box(Vec3(0, 0.5f, 60.0f + 2.0f * static_cast<float>(i)), Vec3(1), 30);
  w.engine->input().hold(platform::Input::throttle, 0.3f);
}

// ---- the bare Bullet world ----

struct Bare {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btTriangleMesh> mesh;
  btRigidBody* car = nullptr;

  Bare() { world.setGravity(btVector3(0, -9.81f, 0)); }
  ~Bare() {
    for (auto& o : objects) {
      if (auto* rb = btRigidBody::upcast(o.get()))
        world.removeRigidBody(rb);
      else
        world.removeCollisionObject(o.get());
    }
  }
  btRigidBody* body(btCollisionShape* shape, float mass, const btVector3& at, int constraints98 = 0) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;  // our colliders' friction
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setActivationState(DISABLE_DEACTIVATION);
    if (constraints98) {
      rb->setLinearFactor(btVector3(0, 1, 1));
      rb->setAngularFactor(btVector3(1, 0, 0));
    }
    world.addRigidBody(rb.get());
    btRigidBody* raw = rb.get();
    objects.push_back(std::move(rb));
    return raw;
  }
  btBoxShape* boxShape(const btVector3& half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return static_cast<btBoxShape*>(shapes.back().get());
  }
  // A compound of one child, as our world makes for every body.
  btCompoundShape* compoundOf(btCollisionShape* child, const btVector3& at = btVector3(0, 0, 0)) {
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), at), child);
    btCompoundShape* raw = compound.get();
    shapes.push_back(std::move(compound));
    return raw;
  }
  void step() {
    if (car) wheels();
    world.stepSimulation(0.02f, 0);
  }
  // The same suspension as our wheels: a ray per wheel, spring and damper, a drive force.
  void wheels() {
    const btTransform& pose = car->getWorldTransform();
    const btVector3 up = pose.getBasis().getColumn(1), forward = pose.getBasis().getColumn(2);
    for (int i = 0; i < 4; ++i) {
      const btVector3 top = pose * btVector3(wheelX[i], 0, wheelZ[i]) + up * 0.35f;
      const btVector3 end = top - up * 1.0f;
      btCollisionWorld::ClosestRayResultCallback ray(top, end);
      world.rayTest(top, end, ray);
      if (!ray.hasHit()) continue;
      const float distance = ray.m_closestHitFraction - 0.35f;
      const float compression = btMax(0.0f, 0.65f - distance);
      const btVector3 rel = ray.m_hitPointWorld - car->getCenterOfMassPosition();
      const float closing = car->getVelocityInLocalPoint(rel).dot(up);
      const float load = btMax(0.0f, 35000.0f * compression - 4500.0f * closing);
      car->applyForce(up * load + forward * btMin(0.3f * 1500.0f / 0.35f, load), rel);
    }
  }
};

void buildBareLevel(Bare& b, bool compounds) {
  b.mesh = std::make_unique<btTriangleMesh>();
  const std::vector<float> h = stripHeights();
  for (std::size_t i = 0; i + 1 < h.size(); ++i) {
    const float z0 = -50.0f + static_cast<float>(i), z1 = z0 + 1;
    const btVector3 a(-10, h[i], z0), c(-10, h[i + 1], z1), bb(10, h[i], z0), d(10, h[i + 1], z1);
    b.mesh->addTriangle(a, c, bb);
    b.mesh->addTriangle(bb, c, d);
  }
  b.shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true));
  auto ground = std::make_unique<btCollisionObject>();
  ground->setCollisionShape(b.shapes.back().get());
  ground->setFriction(0.6f);
  b.world.addCollisionObject(ground.get());
  b.objects.push_back(std::move(ground));

  b.car = b.body(b.compoundOf(b.boxShape(btVector3(0.9f, 0.3f, 2.0f)), btVector3(0, 0.5f, 0)), 1000, btVector3(0, 0.7f, 0), 98);
  btBoxShape* crate = b.boxShape(btVector3(0.5f, 0.5f, 0.5f));
  for (int i = 0; i < 6; ++i) {
    btCollisionShape* shape = compounds ? static_cast<btCollisionShape*>(b.compoundOf(crate)) : crate;
    b.body(shape, 30, btVector3(0, 0.5f, 60.0f + 2.0f * static_cast<float>(i)));
  }
}

// ---- benchmarks ----

void BM_LevelStep_Ours(benchmark::State& state) {
  Ours w;
  buildOurLevel(w);
  for (int i = 0; i < 25; ++i) w.frame();
  for (auto _ : state) w.frame();
}
BENCHMARK(BM_LevelStep_Ours);

void BM_LevelStep_BareBullet(benchmark::State& state) {
  Bare b;
  buildBareLevel(b, false);
  for (int i = 0; i < 25; ++i) b.step();
  for (auto _ : state) b.step();
}
BENCHMARK(BM_LevelStep_BareBullet);

void BM_LevelStep_BareCompounds(benchmark::State& state) {
  Bare b;
  buildBareLevel(b, true);
  for (int i = 0; i < 25; ++i) b.step();
  for (auto _ : state) b.step();
}
BENCHMARK(BM_LevelStep_BareCompounds);

// N crates on a grid, resting on a ground box.
Vec3 crateAt(int i) {
  const int side = 32;
  return Vec3(static_cast<float>(i % side) * 1.5f - 24.0f, 0.5f, static_cast<float>(i / side) * 1.5f - 24.0f);
}

void BM_Bodies_Ours(benchmark::State& state) {
  Ours w;
  w.box(Vec3(0, -0.5f, 0), Vec3(200, 1, 200), 0);
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.box(crateAt(i), Vec3(1), 1);
  for (int i = 0; i < 25; ++i) w.frame();
  for (auto _ : state) w.frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Bodies_Ours)->Arg(10)->Arg(100)->Arg(1000);

void bareBodies(benchmark::State& state, bool compounds) {
  Bare b;
  b.body(b.boxShape(btVector3(100, 0.5f, 100)), 0, btVector3(0, -0.5f, 0));
  btBoxShape* crate = b.boxShape(btVector3(0.5f, 0.5f, 0.5f));
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const Vec3 p = crateAt(i);
    btCollisionShape* shape = compounds ? static_cast<btCollisionShape*>(b.compoundOf(crate)) : crate;
    b.body(shape, 1, btVector3(p.x, p.y, p.z));
  }
  for (int i = 0; i < 25; ++i) b.step();
  for (auto _ : state) b.step();
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Bodies_BareBullet(benchmark::State& state) { bareBodies(state, false); }
BENCHMARK(BM_Bodies_BareBullet)->Arg(10)->Arg(100)->Arg(1000);

void BM_Bodies_BareCompounds(benchmark::State& state) { bareBodies(state, true); }
BENCHMARK(BM_Bodies_BareCompounds)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
