// One run of the game. The engine owns the clock, the scenes and every live object, the services
// (preferences, log, analytics, input, random numbers) and the process statics, so a test starts a
// fresh "process" by making a new Engine, and a restart of the app is a new Engine over the same
// data folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/ListenerList.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "platform/core/Collision.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/SceneIndex.h"
#include "platform/core/Scheduler.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene/AsyncSceneLoader.h"
#include "platform/scene/BuildSettings.h"
#include "platform/scene/SceneDefinition.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/UrlOpener.h"

namespace platform {

/// Staged objects in definition order, owned until the engine commits or discards them.
struct StagedObjects {
  std::vector<std::unique_ptr<Object>> objects;
  /// The objects without a parent in the definition, in order.
  std::vector<Object*> roots;
};

/// Where `Engine::instantiate` puts the root of what it makes; what is unset stays as the definition has it.
struct Placement {
  Object* parent = nullptr;
  std::optional<Vec3> position;  // world
  std::optional<Quat> rotation;  // world
  std::optional<std::string> name;
};

/// The physics world behind the frame loop's fixed steps (Bullet in the game, nothing in a bare
/// engine). It delivers its trigger and contact events through the engine's dispatcher.
///
/// Ownership: the engine owns the installed backend, a small adapter; the world it forwards to is a
/// service (`PhysicsWorld`), which installs its adapter when it is made and takes it out when it is
/// destroyed. Nothing else swaps backends: the frame loop's physics time is measured by the engine.
class PhysicsBackend {
public:
  virtual ~PhysicsBackend() = default;
  /// Advances the world by `dt` scaled seconds and delivers the events of the step.
  virtual void step(double dt) = 0;
};

/// How to make an engine.
struct EngineConfig {
  /// The component types; must outlive the engine.
  const TypeRegistry* types = nullptr;
  /// Catalogue, layers and game settings.
  BuildSettings build;
  /// Where preferences and analytics are kept; created if missing.
  std::filesystem::path dataDir;
  /// Real time; a SteadyClock when null.
  std::unique_ptr<Clock> clock;
  std::uint64_t seed = 1;
  /// Whether log lines are echoed to stderr.
  bool echoLog = true;
};

/// One run of the game. Everything happens on the thread that calls `runFrame`.
///
/// The public API comes in two parts: what components and the game use (first), and what only the
/// frame loop, the physics backend, the automation driver and tools use (under "Internal"). Game code
/// never calls the internal part: a scene behaves the same whether a window, a script or a test runs it.
class Engine {
public:
  explicit Engine(EngineConfig config);
  /// Destroys every object (onDisable, onDestroy), flushes the preferences, then destroys the
  /// services in the reverse order of their making.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- The game's API ----

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Clock& clock() { return *clock_; }
  SceneManager& scenes() { return scenes_; }
  const BuildSettings& build() const { return scenes_.settings(); }
  PreferenceStore& prefs() { return *prefs_; }
  Log& log() { return log_; }
  Analytics& analytics() { return *analytics_; }
  /// Opens web addresses in the system browser (https only).
  UrlOpener& urls() { return *urls_; }
  /// Reads scene files ahead of a load, off the main thread.
  AsyncSceneLoader& readAhead() { return readAhead_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  const TypeRegistry& types() const { return *types_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Makes an empty, active object in the current scene (under `parent` when given).
  Object& createObject(std::string name = "Object", Object* parent = nullptr);
  /// Adds a component of a registered type to `object` (created and enabled at once when active).
  Component& addComponent(Object& object, const TypeInfo& type);
  /// Asks for `object` and its children to be destroyed at the end of this frame, or after
  /// `delaySeconds` of scaled time.
  void destroy(Object& object, double delaySeconds = 0.0);
  /// Asks for one component to be removed at the end of this frame.
  void destroy(Component& component);
  /// Marks `object`'s root to survive scene loads.
  void markPersistent(Object& object);

  /// A copy of `original` and its children (their components' editor fields, with references
  /// inside the copy pointing into the copy), placed at a world position and rotation.
  Object* spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
  /// Makes the objects of `definition` and commits them to the scene in one step (onCreate, onEnable,
  /// then onStart before their first frame), the first root placed as `place` says; returns that
  /// root. All or nothing: on any fault (an unknown type or field, a bad value or reference) nothing
  /// is made and SceneError is thrown, naming the object and field.
  Object* instantiate(const SceneDefinition& definition, const Placement& place = {});
  /// An instance of the prefab `content/prefabs/NAME.json` at a world position and rotation; null
  /// (and a log line) when there is no such prefab or it is malformed.
  Object* spawnPrefab(std::string_view name, const Vec3& position, const Quat& rotation, Object* parent = nullptr);

  /// The first component of type T on an active object (persistent ones included), in creation order.
  template <class T>
  T* findByType() const {
    for (Component* c : ofClass<T>())
      if (findable(*c)) return static_cast<T*>(c);
    return nullptr;
  }
  /// Every component of type T on active objects, in creation order (by object, then component).
  template <class T>
  std::vector<T*> findAllByType() const {
    std::vector<T*> out;
    findAllByType(out);
    return out;
  }
  /// The same into `out` (cleared first), for callers that look every frame and keep the vector.
  template <class T>
  void findAllByType(std::vector<T*>& out) const {
    out.clear();
    for (Component* c : ofClass<T>())
      if (findable(*c)) out.push_back(static_cast<T*>(c));
  }
  /// The `nth` component (from 0) of a registered type on active objects, or null.
  Component* findByType(const TypeInfo& type, std::size_t nth = 0) const;
  /// Active objects with the tag, in creation order.
  std::vector<Object*> findAllByTag(std::string_view tag) const;
  /// The same into `out` (cleared first), for callers that look every frame and keep the vector.
  void findAllByTag(std::string_view tag, std::vector<Object*>& out) const;
  Object* findByTag(std::string_view tag) const;
  /// The first active object of that name; a path "Root/Child/Leaf" is followed from a root object.
  Object* findByName(std::string_view nameOrPath) const;
  /// As findByName, but inactive objects count too.
  Object* findByNameIncludingInactive(std::string_view nameOrPath) const;
  /// Root objects of the loaded scenes (persistent ones included), in creation order.
  std::vector<Object*> roots() const;
  /// Every live object, in creation order.
  std::vector<Object*> allObjects() const;

  /// The process statics of type S: made on first use, kept for the engine's life.
  template <class S>
  S& statics() {
    std::shared_ptr<void>& slot = slotOf(statics_, typeSlot<S>());
    if (!slot) slot = std::shared_ptr<void>(new S(), [](void* p) { delete static_cast<S*>(p); });
    return *static_cast<S*>(slot.get());
  }

  /// A platform subsystem of type S (the physics world, the renderer, the mixer, an ad SDK, ...):
  /// made on first use as `S(*this)` and kept until the engine is gone. When the engine goes, every
  /// object is destroyed first, then the services in the reverse order of their making, so a service
  /// may use in its destructor any service it used while it was made.
  template <class S>
  S& service() {
    const std::size_t key = typeSlot<S>();
    if (key < services_.size() && services_[key]) return *static_cast<S*>(services_[key].get());
    std::shared_ptr<void> made(new S(*this), [](void* p) { delete static_cast<S*>(p); });
    S& s = *static_cast<S*>(made.get());
    slotOf(services_, key) = made;  // after the making, which may have made other services
    serviceOrder_.push_back(std::move(made));
    return s;
  }

  /// Hands `task` to the main thread; it runs at the start of the next frame, before input is read.
  /// The one engine call that is safe from any thread (SDK callbacks arrive on their own threads).
  void postToMainThread(std::function<void()> task);

  /// Asks the game to quit at the end of this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- Internal: for the frame loop, the physics backend, the automation driver and tools ----

  /// Runs one frame: input; physics steps (onPhysicsStep, the world, trigger and contact events);
  /// onStart, then onFrame; sequences and delayed calls that are due; onLateFrame; onGui; then the
  /// end of the frame: a requested scene load, destruction, the preference flush.
  void runFrame();
  /// Opens scene `name` at once (start-up, before the first frame), and destroys what its hooks ask
  /// to destroy, as a load at the end of a frame does; false with a log line when it is not in the
  /// catalogue or cannot be read.
  bool openFirstScene(std::string_view name);
  /// Runs every component's onQuit, flushes the preferences and tells the listeners. Once only.
  void quit();

  /// Delivers a trigger event of `other`'s collider to the components of `self` (enabled or not),
  /// if `self` is active. Bullet and the automation driver both come through here.
  void deliverTrigger(TriggerPhase phase, Object& self, Object& other);
  /// Delivers a contact to the components of `self` (enabled or not), if `self` is active.
  void deliverContact(Object& self, const Collision& collision);
  /// Installs (or, with null, removes) the backend that the fixed steps run; see PhysicsBackend.
  void setPhysics(std::unique_ptr<PhysicsBackend> physics) { physics_ = std::move(physics); }
  PhysicsBackend* physics() { return physics_.get(); }
  /// Real milliseconds the physics backend took during the last frame (for the frame overlay).
  double physicsMilliseconds() const { return physicsMs_; }
  /// Changes whenever an object or component joins or leaves, is switched on or off, is asked to go,
  /// or an object moves in the hierarchy: one who keeps what it found among objects and components
  /// looks again when this has changed.
  std::uint64_t structureVersion() const { return structureVersion_; }
  /// The live object in a handle slot, or null (the driver's and copies' references to live objects).
  Object* resolveObject(std::uint32_t index, std::uint32_t generation) const;

  /// Things that happen to the engine as a whole, for the driver and tools. All fire on the main
  /// thread, synchronously, in the middle of whatever caused them.
  struct Signals {
    /// A scene load takes effect (at the end of a frame, or in openFirstScene): the old scene's
    /// objects are gone and the new scene's are about to be made; the name and build index.
    ListenerList<const std::string&, int> sceneLoaded;
    /// The time scale changed value, at once, wherever it was set (a repeated value says nothing).
    ListenerList<double> timeScaleChanged;
    /// The URL opener accepted an address, before any browser is started.
    ListenerList<const std::string&> urlOpened;
    /// Once, in quit(): after every onQuit and the preference flush.
    ListenerList<> quitting;
    /// Every frame, last: after the scene load, the destruction and the preference flush, before a
    /// requested quit runs.
    ListenerList<> frameEnded;
  };
  Signals& signals() { return signals_; }

private:
  friend class Object;
  friend class Component;

  /// A number of its own for each type asking, the same in every engine, from 0 up.
  static std::size_t nextTypeSlot();
  template <class T>
  static std::size_t typeSlot() {
    static const std::size_t slot = nextTypeSlot();
    return slot;
  }
  static std::shared_ptr<void>& slotOf(std::vector<std::shared_ptr<void>>& table, std::size_t slot) {
    if (slot >= table.size()) table.resize(slot + 1);
    return table[slot];
  }

  StagedObjects stage(const SceneDefinition& definition);
  std::unique_ptr<Object> newObject(std::string name);
  Object& adopt(std::unique_ptr<Object> object);
  void discard(std::vector<std::unique_ptr<Object>>& staged);
  void commit(StagedObjects& staged);
  void adoptComponent(Object& object, std::unique_ptr<Component> component, const TypeInfo* type, unsigned hooks);
  void setActive(Object& object, bool active);
  void propagateActive(Object& object, bool parentActive);
  void refreshComponent(Component& component);
  void setComponentEnabled(Component& component, bool enabled);
  void setRuns(Component& component, bool runs);
  void runPendingStarts();
  template <class Fn>
  void dispatch(int list, Fn&& call);
  void endFrame();
  void applySceneLoad();
  void destroyQueued();
  void destroyNow(Object& object);
  void destroyComponentNow(Component& component);
  void compactLists();
  Object* findPath(std::string_view path, bool includeInactive) const;
  /// Whether a lookup by type or tag may return it: on an active object, neither going.
  static bool findable(const Component& c) {
    const Object& o = *c.object_;
    return o.activeInHierarchy_ && !o.destroyRequested_ && !c.destroyRequested_;
  }
  template <class T>
  static bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  /// The index's components of class T and what derives from it, valid until the next lookup.
  template <class T>
  const std::vector<Component*>& ofClass() const {
    static_assert(std::is_base_of_v<Component, T>, "lookups by type need a Component type");
    found_.clear();
    index_.ofClass(std::type_index(typeid(T)), &isA<T>, found_);
    return found_;
  }

  const TypeRegistry* types_;
  std::unique_ptr<Clock> clock_;
  std::filesystem::path dataDir_;
  Log log_;
  Time time_;
  Input input_;
  Random random_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<UrlOpener> urls_;
  Scheduler scheduler_;
  SceneManager scenes_;
  AsyncSceneLoader readAhead_{scenes_, log_};
  Signals signals_;
  HandleTable handles_;
  SceneIndex index_;
  mutable std::vector<Component*> found_;  // scratch of lookups by type
  std::unique_ptr<PhysicsBackend> physics_;

  std::vector<std::unique_ptr<Object>> objects_;
  /// An entry of a dispatch list: the component (null once it is gone) and whether it runs now
  /// (live and started), kept beside it so the loop reads nothing else before it calls.
  struct Dispatch {
    Component* component = nullptr;
    bool runs = false;
  };
  std::vector<Dispatch> lists_[4];  // frame, physics step, late frame, GUI
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // The children of the objects being (de)activated, as they were when each one's turn came: a
  // stack that each level of the walk takes a stretch of, kept so that showing a panel allocates nothing.
  std::vector<Object*> activationStack_;
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  // Statics and services by the slot number of their type, so that finding one (many times a frame)
  // is an index, not a lookup.
  std::vector<std::shared_ptr<void>> statics_;
  std::vector<std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;  // in the order they were made
  std::mutex mainThreadMutex_;
  std::vector<std::function<void()>> mainThreadTasks_;
  std::atomic<bool> tasksPosted_{false};  // so a frame without tasks takes no lock
  std::uint64_t structureVersion_ = 1;
  double physicsAccumulator_ = 0.0;
  double physicsMs_ = 0.0;
  bool listsDirty_ = false;
  bool quitRequested_ = false;
  bool quitDone_ = false;
};

/// The statics of type S of `engine` (for registered static fields).
template <class S>
S& engineStatics(Engine& engine) {
  return engine.statics<S>();
}

}  // namespace platform
