// The Bullet world behind the engine's fixed physics steps: rigid bodies, colliders, wheels, the
// layer collision matrix, ray casts, and the trigger and contact events handed out after each step.
//
// Design: the world is a per-engine service (`engine.service<PhysicsWorld>()`), made on first use
// by the first Rigidbody, collider or wheel that is enabled. On creation it installs a small
// stepping adapter as the engine's PhysicsBackend (`engine.setPhysics`), unless another backend is
// already installed, in which case the world stays detached and simulates nothing. Components only
// register and unregister themselves; the world builds and rebuilds its Bullet objects lazily at
// the start of each step from the components' current fields and transforms, so scene files, the
// automation driver and game code may change any field at any time.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Collision.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTriangleMesh;
class btTransform;
struct btOverlapFilterCallback;

namespace platform {

class Engine;
class PhysicsBackend;
class Object;
class Rigidbody;
class Collider;
class WheelCollider;
class HingeJoint;

/// What a ray cast hit.
struct RaycastHit {
  /// Where the ray met the surface, the surface normal there, and the distance from the origin.
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0.0f;
  /// The collider hit (null for a hit on a body without colliders).
  Collider* collider = nullptr;
  /// The collider's object.
  Object* object = nullptr;
  /// The Rigidbody the collider belongs to, or null for a static collider.
  Rigidbody* body = nullptr;
};

class PhysicsWorld {
public:
  /// Gravity of the world, units per second squared, along Y.
  static constexpr float gravityY = -9.81f;
  /// A ray of this length reaches past everything in the world.
  static constexpr float unlimited = std::numeric_limits<float>::infinity();
  /// Every layer.
  static constexpr std::uint32_t allLayers = 0xffffffffu;

  /// Made by `Engine::service`; installs the stepping adapter when the engine has no backend yet,
  /// and reads the layer collision matrix from content/build.json ("physics": {"ignore": [[a, b]]},
  /// layers by number or by name).
  explicit PhysicsWorld(Engine& engine);
  /// Uninstalls the adapter if it is still the engine's backend.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// True when this world is the engine's physics backend (false when another one was installed first).
  bool attached() const;

  /// Advances the world by `dt` seconds: syncs bodies and colliders from the components, runs the
  /// wheels, steps Bullet once, writes the bodies' poses back to their transforms, then delivers
  /// trigger enter/stay/exit and contact-begin events through the engine's dispatcher:
  /// - a trigger overlap (at least one side on a Rigidbody) reaches both colliders' objects and,
  ///   where different, their bodies' objects, each told the other collider's object; enter on the
  ///   first step, stay on each later one, exit once when they part;
  /// - a new contact (at least one dynamic body) reaches each side's body object (a static
  ///   collider's own object), with the other collider's object, its body's object, the points
  ///   and the other side's velocity relative to this one at the first point, before the impact.
  /// A collider or body that leaves the world ends its overlaps and contacts without events.
  void step(double dt);

  /// Registration, called by the components when they are enabled and disabled. The world keeps
  /// raw pointers only between these calls.
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void addWheel(WheelCollider& wheel);
  void removeWheel(WheelCollider& wheel);
  void addJoint(HingeJoint& joint);
  void removeJoint(HingeJoint& joint);
  /// Whether the world holds `joint` between its two bodies now.
  static bool jointBuilt(const HingeJoint& joint);

  /// Whether bodies on layers `a` and `b` collide (and see each other's triggers). Takes effect on
  /// the next step.
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);
  /// The layers that `layer` collides with, one bit each (every layer for a layer out of range).
  std::uint32_t layersCollidingWith(int layer) const { return layer >= 0 && layer < 32 ? collisionMask_[layer] : allLayers; }
  /// The layers a default ray cast hits: every layer but one named "Ignore Raycast".
  std::uint32_t defaultRaycastLayers() const { return defaultRaycastLayers_; }

  /// The nearest hit along the ray from `origin` in `direction` (need not be unit length) up to
  /// `maxDistance` (unlimited by default), against colliders on `layerMask` layers; trigger
  /// colliders count only with `hitTriggers`. `ignore`, when given, is skipped. Reads the world as
  /// the last step left it (plus colliders added since, after the next step).
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = unlimited,
                                    std::optional<std::uint32_t> layerMask = std::nullopt, bool hitTriggers = false,
                                    const Rigidbody* ignore = nullptr);

  /// Forces and impulses from vehicle code, applied to the Bullet body of `body` in this step.
  /// `at` is a world point. No effect on a body that is not in the world yet.
  void applyForceAt(Rigidbody& body, const Vec3& force, const Vec3& at);
  /// The world velocity of `body` at world point `at` (its linear velocity when not in the world).
  Vec3 velocityAt(const Rigidbody& body, const Vec3& at) const;
  /// The body's mass as the world sees it (0 for kinematic or unknown bodies).
  float massOf(const Rigidbody& body) const;

  /// The nearest enabled Rigidbody of `object` or its ancestors, or null.
  static Rigidbody* owningBody(const Object& object);

  /// Counts, for tests and tools.
  std::size_t bodyCount() const { return actors_.size(); }
  std::size_t staticCount() const;

  /// The bare Bullet world (for benchmarks and diagnostics).
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  /// The world's records of a body and of a collider (defined with the world, used by its filters).
  struct Actor;
  struct Entry;
  struct Joint;

private:
  class Stepper;
  /// Two serials, the smaller first: a pair of bodies or colliders touching.
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct PairState {
    Ref<Object> selfA, otherA, selfB, otherB;
  };
  /// A trigger pair overlapping in a step: its key, its place among the step's sightings, and whom
  /// its events go to.
  struct Overlap {
    PairKey key;
    std::size_t seen = 0;
    PairState state;
  };
  // The step's new contacts and the events waiting to be delivered (defined with the world).
  struct SideInfo;
  struct TouchPair;
  struct Pending;

  Actor* actorOf(const Rigidbody& body) const;
  Entry* entryOf(const Collider& collider) const;
  void sync(float dt);
  void syncActor(Actor& actor, float dt);
  void syncEntry(Entry& entry);
  void rebuildCompound(Actor& actor);
  void detachFromCompounds(Entry& entry);
  void readdObject(btCollisionObject& object, bool isBody);
  void runWheels(float dt);
  void writeBack(float dt);
  void collectEvents();
  void syncJoints();
  void dropJoint(Joint& joint);
  int layerOf(const btCollisionObject& object) const;
  friend struct LayerFilter;

  Engine& engine_;
  PhysicsBackend* stepper_ = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<Actor>> actors_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<WheelCollider*> wheels_;
  std::vector<std::unique_ptr<Joint>> joints_;
  std::uint32_t collisionMask_[32];
  std::uint32_t defaultRaycastLayers_ = allLayers;
  std::uint64_t nextSerial_ = 1;

  // Pairs touching after the last step, keyed by the two Bullet objects' serials (triggers by
  // the two colliders' serials), sorted, so events come out in a stable order.
  std::vector<PairKey> contactPairs_;
  std::vector<Overlap> triggerPairs_;
  // Scratch of a step, kept so that a step allocates nothing once the lists have grown.
  std::vector<PairKey> nowTouching_;
  std::vector<Overlap> overlapping_;
  std::vector<TouchPair> touching_;
  std::vector<Pending> pending_;
  std::vector<float> keyScratch_;
  std::vector<btTransform> posesScratch_;
  std::vector<std::pair<WheelCollider*, Rigidbody*>> activeWheels_;  // as of structure version activeWheelsAt_
  std::uint64_t activeWheelsAt_ = 0;
  std::vector<std::pair<int, Actor*>> writeOrder_;
};

}  // namespace platform
