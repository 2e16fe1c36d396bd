#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace platform {

namespace {

// Bullet takes its memory from the game's heap from the start of the program, before any world or
// shape exists, so every block goes back where it came from.
const bool bulletHeapInstalled = (BulletHeap::install(), true);

constexpr int kindActor = 1;
constexpr int kindEntry = 2;
constexpr float minimumMass = 1e-7f;
// A manifold point this close counts as touching (Bullet keeps points up to its breaking threshold).
constexpr float contactSlop = 0.01f;
constexpr float defaultFriction = 0.6f;

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

Vec3 frozen(Vec3 v, int bits, int xBit, int yBit, int zBit) {
  if (bits & xBit) v.x = 0;
  if (bits & yBit) v.y = 0;
  if (bits & zBit) v.z = 0;
  return v;
}

// Unity-style drag, v / (1 + drag dt), as Bullet's damping factor (v * (1 - d)^dt) for step dt.
float dampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0.0f;
  return static_cast<float>(1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt));
}

// The product of the local scales from `o` to the root: the collider's size in the world, ignoring
// the shear a rotated parent would add.
Vec3 chainScale(const Object& o) {
  Vec3 s = o.transform().localScale();
  for (const Object* p = o.parent(); p; p = p->parent()) s *= p->transform().localScale();
  return s;
}

int depthOf(const Object& o) {
  int d = 0;
  for (const Object* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// One collider as the world holds it.
struct PhysicsWorld::Entry {
  Collider* collider = nullptr;
  std::uint64_t serial = 0;
  ColliderShape shape;
  std::vector<float> key;
  Vec3 scale{1, 1, 1};
  bool built = false;
  // The body whose compound holds the shape (solid, movable colliders under a body), or null.
  Actor* compoundOwner = nullptr;
  // The nearest body on the collider's object or an ancestor (also for triggers), or null, as found
  // at the engine's structure version `attachedAt`.
  Rigidbody* attached = nullptr;
  std::uint64_t attachedAt = 0;
  // Its own collision object, for static colliders and triggers.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  int layer = 0;
  bool terrainLogged = false;
  bool posed = false;
  Vec3 lastPosition{0, 0, 0};
  Quat lastRotation{1, 0, 0, 0};
};

// One rigid body as the world holds it.
struct PhysicsWorld::Actor {
  Rigidbody* body = nullptr;
  std::uint64_t serial = 0;
  // Every child shape with its pose under the body, even a single one at the body's origin: Bullet
  // meets a compound of one box otherwise than the box itself, and the game's runs are what they are
  // with the compound.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<Entry*> children;
  std::vector<Entry*> pending;  // this step's compound children, gathered by sync
  std::vector<btTransform> childPoses;
  std::vector<btCollisionShape*> childShapes;
  int layer = 0;
  bool inWorld = false;
  bool hasPose = false;
  Vec3 lastPosition{0, 0, 0};
  Quat lastRotation{1, 0, 0, 0};
  float massSet = -1.0f;
  bool kinematicSet = false;
  // What Bullet was last given, so the setters run only on a change (-1 and NaN: never set).
  int constraintsSet = -1;
  int gravitySet = -1;
  float dragSet = std::numeric_limits<float>::quiet_NaN(), angularDragSet = dragSet, dampingStep = dragSet;
  Vec3 preVelocity{0, 0, 0};
  Vec3 preAngular{0, 0, 0};
  int groundedWheels = 0;
};

// One hinge as the world holds it.
struct PhysicsWorld::Joint {
  HingeJoint* joint = nullptr;
  std::unique_ptr<btHingeConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  bool collide = false;
  // The hinge in each body's frame, taken when it is first built, so a joint rebuilt after its
  // bodies come back pulls them to where they stood together.
  bool framed = false;
  btVector3 pivotA{0, 0, 0}, pivotB{0, 0, 0}, axisA{1, 0, 0}, axisB{1, 0, 0};
};

// The engine's backend: forwards the fixed steps to the world.
class PhysicsWorld::Stepper final : public PhysicsBackend {
public:
  explicit Stepper(PhysicsWorld& world) : world_(world) {}
  void step(double dt) override { world_.step(dt); }

private:
  PhysicsWorld& world_;
};

// The layer matrix and the pairs that never need contacts (static with static, a body with its
// own triggers, kinematic with static).
struct LayerFilter final : btOverlapFilterCallback {
  explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
  const PhysicsWorld& world;

  struct Side {
    Rigidbody* body = nullptr;  // attached body, if any
    bool dynamic = false;
    bool trigger = false;
  };
  static Side sideOf(const btCollisionObject& o) {
    Side s;
    if (o.getUserIndex() == kindActor) {
      auto* a = static_cast<PhysicsWorld::Actor*>(o.getUserPointer());
      s.body = a->body;
      s.dynamic = !a->body->followsTransform();
    } else if (o.getUserIndex() == kindEntry) {
      auto* e = static_cast<PhysicsWorld::Entry*>(o.getUserPointer());
      s.body = e->attached;
      s.trigger = e->collider->isTrigger;
    }
    return s;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1) return false;
    const Side a = sideOf(*o0), b = sideOf(*o1);
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.dynamic && !b.dynamic && !a.trigger && !b.trigger) return false;
    return world.layersCollide(world.layerOf(*o0), world.layerOf(*o1));
  }
};

// ---- the records of a step's events ----

// One side of a contact as its events tell it.
struct PhysicsWorld::SideInfo {
  std::uint64_t serial = 0;
  Object* receiver = nullptr;   // the object that hears about the contact (body or static collider)
  Object* collider = nullptr;   // the collider's own object
  Object* bodyObject = nullptr; // the body's object, null for static
  Vec3 velocity{0, 0, 0}, angular{0, 0, 0}, com{0, 0, 0};
  bool trigger = false;
  std::uint64_t colliderSerial = 0;
};

// A contact that began in this step: both sides and the points, as seen from `a`.
struct PhysicsWorld::TouchPair {
  PairKey key;
  SideInfo a, b;
  std::vector<ContactPoint> points;
};

// An event of the step, delivered once the step's lists are complete.
struct PhysicsWorld::Pending {
  bool contact = false;
  TriggerPhase phase = TriggerPhase::Enter;
  Ref<Object> self, other;
  Collision collision;
};

// ---- set-up ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(btVector3(0, gravityY, 0));
  filter_ = std::make_unique<LayerFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static colliders sleep and have their bounds refreshed only when they move (see syncEntry).
  world_->setForceUpdateAllAabbs(false);

  // Room for the pairs and events of a busy step, so that a trigger entered in the middle of a level
  // (a checkpoint, a coin) finds the step's lists grown already. Lists swapped step by step get the
  // same room, since either may hold the step's pairs next.
  constexpr std::size_t stepRoom = 64;
  for (std::vector<PairKey>* list : {&contactPairs_, &nowTouching_}) list->reserve(stepRoom);
  for (std::vector<Overlap>* list : {&triggerPairs_, &overlapping_}) list->reserve(stepRoom);
  touching_.reserve(stepRoom);
  pending_.reserve(2 * stepRoom);

  std::fill(std::begin(collisionMask_), std::end(collisionMask_), allLayers);
  const BuildSettings& build = engine.build();
  for (int i = 0; i < Object::layerCount; ++i)
    if (build.layers[static_cast<std::size_t>(i)] == "Ignore Raycast") defaultRaycastLayers_ &= ~(1u << i);

  // The collision matrix lives beside the catalogue in build.json.
  if (!build.contentDir.empty()) {
    std::ifstream in(build.contentDir / "build.json");
    if (in) {
      const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
      const auto layerNumber = [&](const nlohmann::json& j) -> int {
        if (j.is_number_integer()) return j.get<int>();
        if (j.is_string()) return build.layerNamed(j.get<std::string>());
        return -1;
      };
      if (doc.is_object() && doc.contains("physics") && doc["physics"].is_object() &&
          doc["physics"].contains("ignore") && doc["physics"]["ignore"].is_array()) {
        for (const auto& pair : doc["physics"]["ignore"]) {
          const int a = pair.is_array() && pair.size() == 2 ? layerNumber(pair[0]) : -1;
          const int b = pair.is_array() && pair.size() == 2 ? layerNumber(pair[1]) : -1;
          if (a < 0 || b < 0 || a >= Object::layerCount || b >= Object::layerCount) {
            engine.log().write(fmt::format("build.json: physics.ignore entry {} names no pair of layers; skipped", pair.dump()));
            continue;
          }
          setLayersCollide(a, b, false);
        }
      }
    }
  }

  if (!engine.physics()) {
    auto stepper = std::make_unique<Stepper>(*this);
    stepper_ = stepper.get();
    engine.setPhysics(std::move(stepper));
  }
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& j : joints_) {
    dropJoint(*j);
    j->joint->physicsJoint_ = nullptr;
  }
  joints_.clear();
  for (auto& a : actors_) {
    if (a->inWorld) world_->removeRigidBody(a->rb.get());
    a->body->physicsActor_ = nullptr;
  }
  for (auto& e : entries_) {
    if (e->inWorld) world_->removeCollisionObject(e->object.get());
    e->collider->physicsEntry_ = nullptr;
  }
  actors_.clear();
  entries_.clear();
  if (attached()) engine_.setPhysics(nullptr);
}

bool PhysicsWorld::attached() const { return stepper_ && engine_.physics() == stepper_; }

std::size_t PhysicsWorld::staticCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const auto& e) { return e->inWorld && !e->attached; }));
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= 32 || b >= 32) return true;
  return (collisionMask_[a] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= 32 || b >= 32) return;
  if (collide) {
    collisionMask_[a] |= 1u << b;
    collisionMask_[b] |= 1u << a;
  } else {
    collisionMask_[a] &= ~(1u << b);
    collisionMask_[b] &= ~(1u << a);
  }
  // Pairs already found would survive until they separate; re-adding makes the broadphase ask again.
  for (auto& act : actors_)
    if (act->inWorld && (act->layer == a || act->layer == b)) readdObject(*act->rb, true);
  for (auto& e : entries_)
    if (e->inWorld && (e->layer == a || e->layer == b)) readdObject(*e->object, false);
}

int PhysicsWorld::layerOf(const btCollisionObject& o) const {
  if (o.getUserIndex() == kindActor) return static_cast<const Actor*>(o.getUserPointer())->layer;
  if (o.getUserIndex() == kindEntry) return static_cast<const Entry*>(o.getUserPointer())->layer;
  return 0;
}

// ---- registration ----

PhysicsWorld::Actor* PhysicsWorld::actorOf(const Rigidbody& body) const { return static_cast<Actor*>(body.physicsActor_); }
PhysicsWorld::Entry* PhysicsWorld::entryOf(const Collider& c) const { return static_cast<Entry*>(c.physicsEntry_); }

void PhysicsWorld::addBody(Rigidbody& body) {
  if (actorOf(body)) return;
  auto a = std::make_unique<Actor>();
  a->body = &body;
  a->serial = nextSerial_++;
  a->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, a->compound.get(), btVector3(1, 1, 1));
  info.m_friction = defaultFriction;
  a->rb = std::make_unique<btRigidBody>(info);
  a->rb->setUserIndex(kindActor);
  a->rb->setUserPointer(a.get());
  a->rb->setActivationState(DISABLE_DEACTIVATION);
  a->rb->setFlags(a->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.physicsActor_ = a.get();
  actors_.push_back(std::move(a));
}

void PhysicsWorld::removeBody(Rigidbody& body) {
  Actor* a = actorOf(body);
  if (!a) return;
  // Bullet's joints point at the body; they go first and come back with it.
  for (auto& j : joints_)
    if (j->a == a->rb.get() || j->b == a->rb.get()) dropJoint(*j);
  if (a->inWorld) world_->removeRigidBody(a->rb.get());
  for (auto& e : entries_) {
    if (e->compoundOwner == a) e->compoundOwner = nullptr;
    if (e->attached == &body) e->attached = nullptr;
  }
  std::erase_if(contactPairs_, [&](const auto& p) { return p.first == a->serial || p.second == a->serial; });
  body.physicsActor_ = nullptr;
  std::erase_if(actors_, [&](const auto& x) { return x.get() == a; });
}

void PhysicsWorld::addCollider(Collider& collider) {
  if (entryOf(collider)) return;
  auto e = std::make_unique<Entry>();
  e->collider = &collider;
  e->serial = nextSerial_++;
  collider.physicsEntry_ = e.get();
  entries_.push_back(std::move(e));
}

void PhysicsWorld::detachFromCompounds(Entry& e) {
  for (auto& a : actors_) {
    auto it = std::find(a->children.begin(), a->children.end(), &e);
    if (it == a->children.end()) continue;
    const auto i = static_cast<std::ptrdiff_t>(it - a->children.begin());
    const bool wasIn = a->inWorld;
    if (wasIn) world_->removeRigidBody(a->rb.get());
    a->compound->removeChildShape(a->childShapes[static_cast<std::size_t>(i)]);
    a->children.erase(it);
    a->childShapes.erase(a->childShapes.begin() + i);
    a->childPoses.erase(a->childPoses.begin() + i);
    a->massSet = -1.0f;  // the inertia changes with the shape
    if (wasIn) world_->addRigidBody(a->rb.get());
  }
}

void PhysicsWorld::removeCollider(Collider& collider) {
  Entry* e = entryOf(collider);
  if (!e) return;
  if (e->inWorld) world_->removeCollisionObject(e->object.get());
  detachFromCompounds(*e);
  std::erase_if(triggerPairs_, [&](const Overlap& o) { return o.key.first == e->serial || o.key.second == e->serial; });
  std::erase_if(contactPairs_, [&](const auto& p) { return p.first == e->serial || p.second == e->serial; });
  collider.physicsEntry_ = nullptr;
  std::erase_if(entries_, [&](const auto& x) { return x.get() == e; });
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
  if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
}

void PhysicsWorld::removeWheel(WheelCollider& wheel) { std::erase(wheels_, &wheel); }

Rigidbody* PhysicsWorld::owningBody(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->physicsActor_ && !c->destroyRequested()) return rb;
  return nullptr;
}

void PhysicsWorld::readdObject(btCollisionObject& object, bool isBody) {
  if (isBody) {
    auto& rb = static_cast<btRigidBody&>(object);
    world_->removeRigidBody(&rb);
    world_->addRigidBody(&rb);
  } else {
    world_->removeCollisionObject(&object);
    world_->addCollisionObject(&object);
  }
}

// ---- joints ----

void PhysicsWorld::addJoint(HingeJoint& joint) {
  if (joint.physicsJoint_) return;
  auto j = std::make_unique<Joint>();
  j->joint = &joint;
  joint.physicsJoint_ = j.get();
  joints_.push_back(std::move(j));
}

void PhysicsWorld::removeJoint(HingeJoint& joint) {
  auto* j = static_cast<Joint*>(joint.physicsJoint_);
  if (!j) return;
  dropJoint(*j);
  joint.physicsJoint_ = nullptr;
  std::erase_if(joints_, [&](const auto& x) { return x.get() == j; });
}

bool PhysicsWorld::jointBuilt(const HingeJoint& joint) {
  const auto* j = static_cast<const Joint*>(joint.physicsJoint_);
  return j && j->constraint;
}

void PhysicsWorld::dropJoint(Joint& j) {
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void PhysicsWorld::syncJoints() {
  for (auto& jp : joints_) {
    Joint& j = *jp;
    const HingeJoint& h = *j.joint;
    Rigidbody* own = owningBody(h.object());
    Rigidbody* other = h.connectedBody.get();
    Actor* a = own ? actorOf(*own) : nullptr;
    Actor* b = other ? actorOf(*other) : nullptr;
    if (!a || !b || a == b || !a->inWorld || !b->inWorld || (own->followsTransform() && other->followsTransform())) {
      dropJoint(j);
      continue;
    }
    if (j.constraint && j.a == a->rb.get() && j.b == b->rb.get() && j.collide == h.enableCollision) continue;
    dropJoint(j);
    if (!j.framed) {
      const Transform& t = h.transform();
      const btVector3 point = bt(t.transformPoint(h.anchor));
      const Vec3 dir = t.rotation() * h.axis;
      const btVector3 axis = bt(glm::length(dir) > 0 ? glm::normalize(dir) : Vec3(1, 0, 0));
      const btTransform& poseA = a->rb->getWorldTransform();
      const btTransform& poseB = b->rb->getWorldTransform();
      j.pivotA = poseA.inverse() * point;
      j.pivotB = poseB.inverse() * point;
      j.axisA = poseA.getBasis().transpose() * axis;
      j.axisB = poseB.getBasis().transpose() * axis;
      j.framed = true;
    }
    j.constraint = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, j.pivotA, j.pivotB, j.axisA, j.axisB);
    j.a = a->rb.get();
    j.b = b->rb.get();
    j.collide = h.enableCollision;
    world_->addConstraint(j.constraint.get(), !h.enableCollision);
  }
}

// ---- the step ----

void PhysicsWorld::step(double dt) {
  const auto h = static_cast<float>(dt);
  if (h <= 0) return;
  sync(h);
  if (!joints_.empty()) syncJoints();
  runWheels(h);
  world_->stepSimulation(h, 0);
  writeBack(h);
  collectEvents();
}

// The pose of the collider's shape relative to the body object `top`: the local transforms from the
// collider's object up to (not including) `top`, then `top`'s own scale.
static btTransform poseUnder(const Collider& c, const Object& top) {
  Vec3 p = c.center;
  Quat r(1, 0, 0, 0);
  for (const Object* o = &c.object(); o && o != &top; o = o->parent()) {
    const Transform& t = o->transform();
    p = t.localPosition() + t.localRotation() * (t.localScale() * p);
    r = t.localRotation() * r;
  }
  p = top.transform().localScale() * p;
  return btTransform(bt(r), bt(p));
}

void PhysicsWorld::syncEntry(Entry& e) {
  Collider& c = *e.collider;
  if (e.attachedAt != engine_.structureVersion()) {
    e.attached = owningBody(c.object());
    e.attachedAt = engine_.structureVersion();
  }
  Rigidbody* attached = e.attached;
  const bool solidOnBody = attached && !c.isTrigger;
  if (solidOnBody && !c.movable() && !e.terrainLogged) {
    e.terrainLogged = true;
    engine_.log().write(fmt::format("{}: a triangle-mesh collider cannot move with a body; it is left out",
                                    c.object().name()));
  }

  const Vec3 scale = chainScale(c.object());
  if (!e.built || scale != e.scale || !c.shapeKeyIs(e.key, keyScratch_)) {
    std::vector<float>& key = keyScratch_;
    key.clear();
    c.shapeKey(key);
    // The old shape may sit in a compound or in the entry's own object: take it out first.
    if (e.inWorld) {
      world_->removeCollisionObject(e.object.get());
      e.inWorld = false;
    }
    detachFromCompounds(e);
    e.shape = c.makeShape(scale);
    e.key = key;
    e.scale = scale;
    e.built = true;
    if (e.object) e.object->setCollisionShape(e.shape.shape.get());
  }
  e.compoundOwner = solidOnBody && c.movable() ? actorOf(*attached) : nullptr;

  // Triggers and static scenery have a collision object of their own.
  const bool standalone = e.shape.shape && !solidOnBody;
  if (!standalone) {
    if (e.inWorld) {
      world_->removeCollisionObject(e.object.get());
      e.inWorld = false;
    }
    return;
  }
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(kindEntry);
    e.object->setUserPointer(&e);
    e.object->setFriction(defaultFriction);
    e.object->setCollisionShape(e.shape.shape.get());
    e.object->setActivationState(ISLAND_SLEEPING);
  }
  // Bullet skips a pair when both sides sleep, and these objects are static. A trigger on a body's
  // object or child moves with it and must meet other standalone triggers and scenery, so it stays
  // awake; everything else here sleeps.
  const int activation = attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
  if (e.object->getActivationState() != activation) e.object->forceActivationState(activation);
  int flags = e.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  flags = c.isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE) : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  e.object->setCollisionFlags(flags);
  const Transform& t = c.transform();
  const Vec3 position = t.transformPoint(c.center);
  const Quat rotation = t.rotation();
  const bool moved = !e.posed || position != e.lastPosition || rotation != e.lastRotation;
  if (moved) {
    e.object->setWorldTransform(btTransform(bt(rotation), bt(position)));
    e.lastPosition = position;
    e.lastRotation = rotation;
    e.posed = true;
  }
  const int layer = c.object().layer();
  if (e.inWorld && layer != e.layer) {
    e.layer = layer;
    readdObject(*e.object, false);
  }
  e.layer = layer;
  if (!e.inWorld) {
    world_->addCollisionObject(e.object.get());
    e.inWorld = true;
  } else if (moved) {
    world_->updateSingleAabb(e.object.get());
  }
}

void PhysicsWorld::rebuildCompound(Actor& a) {
  std::vector<Entry*>& children = a.pending;
  std::vector<btTransform>& poses = posesScratch_;
  poses.clear();
  for (Entry* e : children) poses.push_back(poseUnder(*e->collider, a.body->object()));
  bool same = a.compound && children == a.children && poses.size() == a.childPoses.size();
  for (std::size_t i = 0; same && i < children.size(); ++i)
    same = poses[i] == a.childPoses[i] && a.childShapes[i] == children[i]->shape.shape.get();
  if (same) return;

  auto compound = std::make_unique<btCompoundShape>();
  a.childShapes.clear();
  for (std::size_t i = 0; i < children.size(); ++i) {
    compound->addChildShape(poses[i], children[i]->shape.shape.get());
    a.childShapes.push_back(children[i]->shape.shape.get());
  }
  const bool wasIn = a.inWorld;
  if (wasIn) world_->removeRigidBody(a.rb.get());
  a.rb->setCollisionShape(compound.get());
  a.compound = std::move(compound);
  a.children = children;
  a.childPoses = poses;
  a.massSet = -1.0f;
  if (wasIn) world_->addRigidBody(a.rb.get());
}

void PhysicsWorld::syncActor(Actor& a, float dt) {
  Rigidbody& b = *a.body;
  btRigidBody& rb = *a.rb;
  rebuildCompound(a);

  const bool kinematic = b.followsTransform();
  const float mass = kinematic ? 0.0f : std::max(b.mass, minimumMass);
  if (mass != a.massSet || kinematic != a.kinematicSet) {
    btVector3 inertia(mass, mass, mass);
    if (!kinematic && a.compound->getNumChildShapes() > 0) a.compound->calculateLocalInertia(mass, inertia);
    int flags = rb.getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const bool wasIn = a.inWorld;
    if (wasIn) world_->removeRigidBody(&rb);
    rb.setCollisionFlags(flags);
    rb.setMassProps(mass, inertia);
    rb.updateInertiaTensor();
    if (wasIn) world_->addRigidBody(&rb);
    a.massSet = mass;
    a.kinematicSet = kinematic;
    a.gravitySet = -1;  // the mass props scale gravity by the mass their own way: set it again
  }

  const int bits = b.constraints();
  if (bits != a.constraintsSet) {
    rb.setLinearFactor(btVector3(bits & Rigidbody::FreezePositionX ? 0 : 1, bits & Rigidbody::FreezePositionY ? 0 : 1,
                                 bits & Rigidbody::FreezePositionZ ? 0 : 1));
    rb.setAngularFactor(btVector3(bits & Rigidbody::FreezeRotationX ? 0 : 1, bits & Rigidbody::FreezeRotationY ? 0 : 1,
                                  bits & Rigidbody::FreezeRotationZ ? 0 : 1));
    a.constraintsSet = bits;
  }
  if (b.drag != a.dragSet || b.angularDrag != a.angularDragSet || dt != a.dampingStep) {
    rb.setDamping(dampingFor(b.drag, dt), dampingFor(b.angularDrag, dt));
    a.dragSet = b.drag;
    a.angularDragSet = b.angularDrag;
    a.dampingStep = dt;
  }
  if (static_cast<int>(b.useGravity) != a.gravitySet) {
    rb.setGravity(b.useGravity ? btVector3(0, gravityY, 0) : btVector3(0, 0, 0));
    a.gravitySet = b.useGravity;
  }

  const Transform& t = b.transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  if (kinematic) {
    // Bullet derives the kinematic body's velocity from the move between its last two poses.
    if (!a.hasPose) rb.setInterpolationWorldTransform(btTransform(bt(rotation), bt(position)));
    rb.setWorldTransform(btTransform(bt(rotation), bt(position)));
    a.hasPose = true;
  } else {
    if (!a.hasPose || position != a.lastPosition || rotation != a.lastRotation) {
      const btTransform pose(bt(rotation), bt(position));
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      a.hasPose = true;
    }
    rb.setLinearVelocity(bt(frozen(b.velocity(), bits, Rigidbody::FreezePositionX, Rigidbody::FreezePositionY,
                                   Rigidbody::FreezePositionZ)));
    rb.setAngularVelocity(bt(frozen(b.angularVelocity(), bits, Rigidbody::FreezeRotationX, Rigidbody::FreezeRotationY,
                                    Rigidbody::FreezeRotationZ)));
    rb.applyCentralForce(bt(b.pendingForce()));
    rb.applyTorque(bt(b.pendingTorque()));
  }
  b.clearForces();
  a.preVelocity = vec(rb.getLinearVelocity());
  a.preAngular = vec(rb.getAngularVelocity());

  const int layer = b.object().layer();
  if (a.inWorld && layer != a.layer) {
    a.layer = layer;
    readdObject(rb, true);
  }
  a.layer = layer;
  if (!a.inWorld) {
    world_->addRigidBody(&rb);
    a.inWorld = true;
  }
}

void PhysicsWorld::sync(float dt) {
  for (auto& a : actors_) a->pending.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    syncEntry(e);
    if (e.compoundOwner && e.shape.shape) e.compoundOwner->pending.push_back(&e);
  }
  for (std::size_t i = 0; i < actors_.size(); ++i) syncActor(*actors_[i], dt);
  // Wheels cast rays before Bullet's own pass refreshes the bounds of the moving bodies.
  if (!wheels_.empty()) world_->updateAabbs();
}

void PhysicsWorld::runWheels(float dt) {
  for (auto& a : actors_) a->groundedWheels = 0;
  // Which body each wheel drives changes only with the scene's structure.
  std::vector<std::pair<WheelCollider*, Rigidbody*>>& active = activeWheels_;
  if (activeWheelsAt_ != engine_.structureVersion()) {
    active.clear();
    for (WheelCollider* w : wheels_)
      if (Rigidbody* body = owningBody(w->object())) active.emplace_back(w, body);
    activeWheelsAt_ = engine_.structureVersion();
  }
  for (auto& [w, body] : active)
    if (w->isGrounded()) ++actorOf(*body)->groundedWheels;
  for (auto& [w, body] : active) w->simulate(*this, *body, dt, std::max(1, actorOf(*body)->groundedWheels));
}

void PhysicsWorld::writeBack(float) {
  // Parents first, so a child body's world pose is written under its parent's new pose; bodies at
  // one depth in the order they joined.
  std::vector<std::pair<int, Actor*>>& order = writeOrder_;
  order.clear();
  for (auto& a : actors_)
    if (a->inWorld) order.emplace_back(depthOf(a->body->object()), a.get());
  const auto shallower = [](const auto& x, const auto& y) { return x.first < y.first; };
  if (!std::is_sorted(order.begin(), order.end(), shallower)) std::stable_sort(order.begin(), order.end(), shallower);
  for (auto& [depth, a] : order) {
    Rigidbody& b = *a->body;
    const btRigidBody& rb = *a->rb;
    if (b.followsTransform()) {
      if (b.carried()) b.takeVelocities(vec(rb.getLinearVelocity()), vec(rb.getAngularVelocity()));
      continue;
    }
    const btTransform& pose = rb.getWorldTransform();
    Transform& t = b.transform();
    t.setPosition(vec(pose.getOrigin()));
    t.setRotation(quat(pose.getRotation()));
    a->lastPosition = t.position();
    a->lastRotation = t.rotation();
    const int bits = b.constraints();
    b.takeVelocities(frozen(vec(rb.getLinearVelocity()), bits, Rigidbody::FreezePositionX, Rigidbody::FreezePositionY,
                            Rigidbody::FreezePositionZ),
                     frozen(vec(rb.getAngularVelocity()), bits, Rigidbody::FreezeRotationX, Rigidbody::FreezeRotationY,
                            Rigidbody::FreezeRotationZ));
  }
}

// ---- events ----

void PhysicsWorld::collectEvents() {
  // Everything here lives in lists the world keeps, so a step with nothing new allocates nothing.
  // New contacts only, in the order of their serials; the pairs already touching need no detail.
  std::vector<TouchPair>& touching = touching_;
  std::vector<PairKey>& nowTouching = nowTouching_;
  std::vector<Overlap>& overlapping = overlapping_;
  touching.clear();
  nowTouching.clear();
  overlapping.clear();
  const auto serialOf = [](const btCollisionObject& o) {
    return o.getUserIndex() == kindActor ? static_cast<const Actor*>(o.getUserPointer())->serial
                                         : static_cast<const Entry*>(o.getUserPointer())->serial;
  };

  const auto describe = [&](const btCollisionObject& o, int childIndex) {
    SideInfo s;
    if (o.getUserIndex() == kindActor) {
      const auto* a = static_cast<const Actor*>(o.getUserPointer());
      s.serial = a->serial;
      s.bodyObject = &a->body->object();
      s.receiver = s.bodyObject;
      s.collider = s.bodyObject;
      if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < a->children.size()) {
        s.collider = &a->children[static_cast<std::size_t>(childIndex)]->collider->object();
        s.colliderSerial = a->children[static_cast<std::size_t>(childIndex)]->serial;
      }
      s.velocity = a->preVelocity;
      s.angular = a->preAngular;
      s.com = vec(a->rb->getCenterOfMassPosition());
    } else {
      const auto* e = static_cast<const Entry*>(o.getUserPointer());
      s.serial = e->serial;
      s.colliderSerial = e->serial;
      s.collider = &e->collider->object();
      s.receiver = s.collider;
      s.bodyObject = e->attached ? &e->attached->object() : nullptr;
      s.trigger = e->collider->isTrigger;
      if (e->attached)
        if (const Actor* a = actorOf(*e->attached)) {
          s.velocity = a->preVelocity;
          s.angular = a->preAngular;
          s.com = vec(a->rb->getCenterOfMassPosition());
        }
    }
    return s;
  };

  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool trig0 = o0->getUserIndex() == kindEntry && static_cast<const Entry*>(o0->getUserPointer())->collider->isTrigger;
    const bool trig1 = o1->getUserIndex() == kindEntry && static_cast<const Entry*>(o1->getUserPointer())->collider->isTrigger;
    if (trig0 || trig1) {
      // Overlap of a trigger: per pair of colliders; the first sighting of a pair counts.
      for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() >= 0) continue;
        SideInfo s0 = describe(*o0, p.m_index0), s1 = describe(*o1, p.m_index1);
        if (!s0.colliderSerial || !s1.colliderSerial) continue;
        const bool flip = s0.colliderSerial > s1.colliderSerial;
        const SideInfo& x = flip ? s1 : s0;
        const SideInfo& y = flip ? s0 : s1;
        Overlap o;
        o.key = PairKey(x.colliderSerial, y.colliderSerial);
        o.seen = overlapping.size();
        o.state.selfA = x.collider;
        o.state.otherA = y.collider;
        o.state.selfB = x.bodyObject && x.bodyObject != x.collider ? x.bodyObject : nullptr;
        o.state.otherB = y.bodyObject && y.bodyObject != y.collider ? y.bodyObject : nullptr;
        overlapping.push_back(std::move(o));
      }
      continue;
    }
    int firstTouch = -1;
    for (int k = 0; k < n && firstTouch < 0; ++k)
      if (m->getContactPoint(k).getDistance() <= contactSlop) firstTouch = k;
    if (firstTouch < 0) continue;
    const std::uint64_t serial0 = serialOf(*o0), serial1 = serialOf(*o1);
    const bool flip = serial0 > serial1;
    const PairKey key = flip ? PairKey(serial1, serial0) : PairKey(serial0, serial1);
    nowTouching.push_back(key);
    if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), key)) continue;  // an old contact: nothing to report
    const btManifoldPoint& first = m->getContactPoint(firstTouch);
    SideInfo s0 = describe(*o0, first.m_index0), s1 = describe(*o1, first.m_index1);
    // A body of several children meets the same object through several manifolds: one pair.
    auto it = std::find_if(touching.begin(), touching.end(), [&](const TouchPair& t) { return t.key == key; });
    if (it == touching.end()) {
      touching.push_back(TouchPair{key, flip ? s1 : s0, flip ? s0 : s1, {}});
      it = touching.end() - 1;
    }
    TouchPair& tp = *it;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > contactSlop) continue;
      // Bullet's normal points from body 1 towards body 0; seen from `a` it points away from `b`.
      const Vec3 normal = vec(p.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
      tp.points.push_back(ContactPoint{vec((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal});
    }
  }

  std::vector<Pending>& out = pending_;
  out.clear();

  std::sort(touching.begin(), touching.end(), [](const TouchPair& x, const TouchPair& y) { return x.key < y.key; });
  const auto pointVelocity = [](const SideInfo& s, const Vec3& at) { return s.velocity + glm::cross(s.angular, at - s.com); };
  for (TouchPair& tp : touching) {
    const Vec3 at = tp.points.empty() ? Vec3(0) : tp.points.front().point;
    const Vec3 rel = pointVelocity(tp.b, at) - pointVelocity(tp.a, at);
    Pending pa;
    pa.contact = true;
    pa.self = tp.a.receiver;
    pa.collision.other = tp.b.collider;
    pa.collision.otherBody = tp.b.bodyObject;
    pa.collision.contacts = tp.points;
    pa.collision.relativeVelocity = rel;
    Pending pb;
    pb.contact = true;
    pb.self = tp.b.receiver;
    pb.collision.other = tp.a.collider;
    pb.collision.otherBody = tp.a.bodyObject;
    pb.collision.contacts = std::move(tp.points);
    for (ContactPoint& c : pb.collision.contacts) c.normal = -c.normal;
    pb.collision.relativeVelocity = -rel;
    out.push_back(std::move(pa));
    out.push_back(std::move(pb));
  }
  std::sort(nowTouching.begin(), nowTouching.end());
  nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
  contactPairs_.swap(nowTouching);

  // Overlaps by key; of one key's sightings the first.
  std::sort(overlapping.begin(), overlapping.end(),
            [](const Overlap& x, const Overlap& y) { return x.key != y.key ? x.key < y.key : x.seen < y.seen; });
  overlapping.erase(std::unique(overlapping.begin(), overlapping.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                    overlapping.end());
  const auto triggerEvents = [&](TriggerPhase phase, const PairState& st) {
    const auto push = [&](const Ref<Object>& self, const Ref<Object>& other) {
      if (!self || !other) return;
      Pending p;
      p.phase = phase;
      p.self = self;
      p.other = other;
      out.push_back(std::move(p));
    };
    push(st.selfA, st.otherA);
    push(st.selfB, st.otherA);
    push(st.otherA, st.selfA);
    push(st.otherB, st.selfA);
  };
  const auto byKey = [](const Overlap& o, const PairKey& key) { return o.key < key; };
  const auto listed = [&](const std::vector<Overlap>& list, const PairKey& key) {
    const auto it = std::lower_bound(list.begin(), list.end(), key, byKey);
    return it != list.end() && it->key == key;
  };
  for (const Overlap& o : overlapping) triggerEvents(listed(triggerPairs_, o.key) ? TriggerPhase::Stay : TriggerPhase::Enter, o.state);
  for (const Overlap& o : triggerPairs_)
    if (!listed(overlapping, o.key)) triggerEvents(TriggerPhase::Exit, o.state);
  triggerPairs_.swap(overlapping);

  for (Pending& p : out) {
    Object* self = p.self.get();
    if (!self) continue;
    if (p.contact) {
      engine_.deliverContact(*self, p.collision);
    } else if (Object* other = p.other.get()) {
      engine_.deliverTrigger(p.phase, *self, *other);
    }
  }
}

// ---- queries and forces ----

namespace {

// The ray's entry into a box of half extents `half` at `pose`, as a fraction of from -> to; the
// normal is in world axes. False when the ray misses or starts inside.
bool rayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
  const btTransform inv = pose.inverse();
  const btVector3 o = inv * from;
  const btVector3 d = inv.getBasis() * (to - from);
  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    float side = -1;
    if (t1 > t2) std::swap(t1, t2), side = 1;
    if (t1 > tNear) tNear = t1, axis = i, sign = side;
    tFar = std::min(tFar, t2);
  }
  if (axis < 0 || tNear > tFar || tNear < 0 || tNear > 1) return false;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = tNear;
  normal = pose.getBasis() * n;
  return true;
}

// Ray filter and collector. Bullet's ray against a convex shape stops within a tolerance of the
// surface (centimetres on a long box, and it can miss a very long one), which wheels cannot live
// with: boxes, alone or as the children of a body, are tested exactly here and skipped by Bullet.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers), ignore(skip) {}
  std::uint32_t layerMask;
  bool hitTriggers;
  const btCollisionObject* ignore;
  int childIndex = -1;
  // The nearest exact box hit so far.
  mutable float boxFraction = 2.0f;
  mutable const btCollisionObject* boxObject = nullptr;
  mutable int boxChild = -1;
  mutable btVector3 boxNormal{0, 1, 0};

  bool accepts(const btCollisionObject* o) const {
    if (!o || o == ignore) return false;
    if (o->getUserIndex() == kindEntry) {
      const auto* e = static_cast<const PhysicsWorld::Entry*>(o->getUserPointer());
      if (e->collider->isTrigger && !hitTriggers) return false;
      if (ignore && ignore->getUserIndex() == kindActor &&
          e->attached == static_cast<const PhysicsWorld::Actor*>(ignore->getUserPointer())->body)
        return false;
      return (layerMask >> e->collider->object().layer()) & 1u;
    }
    if (o->getUserIndex() == kindActor)
      return (layerMask >> static_cast<const PhysicsWorld::Actor*>(o->getUserPointer())->body->object().layer()) & 1u;
    return false;
  }

  // True when every part of the shape is a box, after testing them; false leaves it to Bullet.
  bool exactBoxes(const btCollisionObject& o) const {
    const btCollisionShape* shape = o.getCollisionShape();
    const auto test = [&](const btTransform& pose, const btCollisionShape* box, int child) {
      float f;
      btVector3 n;
      if (rayBox(pose, static_cast<const btBoxShape*>(box)->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, f, n) &&
          f < boxFraction) {
        boxFraction = f;
        boxObject = &o;
        boxChild = child;
        boxNormal = n;
      }
    };
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      test(o.getWorldTransform(), shape, -1);
      return true;
    }
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      test(o.getWorldTransform() * compound->getChildTransform(i), compound->getChildShape(i), i);
    return true;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accepts(o)) return false;
    return !exactBoxes(*o);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::optional<std::uint32_t> layerMask, bool hitTriggers,
                                                const Rigidbody* ignore) {
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || world_->getNumCollisionObjects() == 0) return std::nullopt;
  const Vec3 dir = direction / len;
  float reach = maxDistance;
  if (!std::isfinite(reach)) {
    // Unlimited: far enough to leave everything in the world behind.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
      far = std::max(far, glm::length(corner - origin));
    }
    reach = far + 1.0f;
  }
  const btCollisionObject* skip = nullptr;
  if (ignore)
    if (const Actor* a = actorOf(*ignore)) skip = a->rb.get();
  const btVector3 from = bt(origin), to = bt(origin + dir * reach);
  RayFilter cb(from, to, layerMask.value_or(defaultRaycastLayers_), hitTriggers, skip);
  world_->rayTest(from, to, cb);
  const bool bulletHit = cb.hasHit() && cb.m_closestHitFraction < cb.boxFraction;
  if (!bulletHit && !cb.boxObject) return std::nullopt;
  RaycastHit hit;
  const btCollisionObject* o = bulletHit ? cb.m_collisionObject : cb.boxObject;
  const float fraction = bulletHit ? cb.m_closestHitFraction : cb.boxFraction;
  const int childIndex = bulletHit ? cb.childIndex : cb.boxChild;
  hit.distance = fraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(vec(bulletHit ? cb.m_hitNormalWorld : cb.boxNormal));
  if (o->getUserIndex() == kindActor) {
    const auto* a = static_cast<const Actor*>(o->getUserPointer());
    hit.body = a->body;
    hit.object = &a->body->object();
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < a->children.size()) {
      hit.collider = a->children[static_cast<std::size_t>(childIndex)]->collider;
      hit.object = &hit.collider->object();
    }
  } else {
    const auto* e = static_cast<const Entry*>(o->getUserPointer());
    hit.collider = e->collider;
    hit.object = &e->collider->object();
    hit.body = e->attached;
  }
  return hit;
}

void PhysicsWorld::applyForceAt(Rigidbody& body, const Vec3& force, const Vec3& at) {
  Actor* a = actorOf(body);
  if (!a || !a->inWorld || body.followsTransform()) return;
  a->rb->applyForce(bt(force), bt(at) - a->rb->getCenterOfMassPosition());
}

Vec3 PhysicsWorld::velocityAt(const Rigidbody& body, const Vec3& at) const {
  const Actor* a = actorOf(body);
  if (!a || !a->inWorld) return body.velocity();
  return vec(a->rb->getVelocityInLocalPoint(bt(at) - a->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::massOf(const Rigidbody& body) const {
  const Actor* a = actorOf(body);
  if (!a || body.followsTransform()) return 0.0f;
  const float inv = a->rb->getInvMass();
  return inv > 0 ? 1.0f / inv : 0.0f;
}

}  // namespace platform
