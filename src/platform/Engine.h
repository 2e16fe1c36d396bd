// One run of the game. The engine owns the clock, the scenes and every live object, the services
// (preferences, log, analytics, input, random numbers) and the process statics, so a test starts a
// fresh "process" by making a new Engine, and a restart of the app is a new Engine over the same
// data folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <functional>
#include <mutex>

#include "platform/AdCall.h"
#include "platform/Analytics.h"
#include "platform/BuildSettings.h"
#include "platform/Clock.h"
#include "platform/Collision.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/SceneManager.h"
#include "platform/ListenerList.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace platform {

struct StagedObjects;

/// The physics world behind the frame loop's fixed steps (Bullet in the game, nothing in a bare
/// engine). It delivers its trigger and contact events through the engine's dispatcher.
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
class Engine {
public:
  explicit Engine(EngineConfig config);
  /// Destroys every object (onDisable, onDestroy) and flushes the preferences.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Runs one frame: input; physics steps (onPhysicsStep, the world, trigger and contact events);
  /// onStart, then onFrame; sequences and delayed calls that are due; onLateFrame; onGui; then the
  /// end of the frame: a requested scene load, destruction, the preference flush.
  void runFrame();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Clock& clock() { return *clock_; }
  SceneManager& scenes() { return scenes_; }
  const BuildSettings& build() const { return scenes_.settings(); }
  PreferenceStore& prefs() { return *prefs_; }
  Log& log() { return log_; }
  Analytics& analytics() { return *analytics_; }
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
  /// An instance of the prefab `content/prefabs/NAME.json` at a world position and rotation; null
  /// (and a log line) when there is no such prefab or it is malformed.
  Object* spawnPrefab(std::string_view name, const Vec3& position, const Quat& rotation, Object* parent = nullptr);

  /// The first component of type T on an active object (persistent ones included), in creation order.
  template <class T>
  T* findByType() const {
    for (const auto& o : objects_)
      if (o && o->activeInHierarchy() && !o->destroyRequested())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAllByType() const {
    std::vector<T*> out;
    for (const auto& o : objects_)
      if (o && o->activeInHierarchy() && !o->destroyRequested())
        for (T* t : o->getComponents<T>()) out.push_back(t);
    return out;
  }
  /// The `nth` component (from 0) of a registered type on active objects, or null.
  Component* findByType(const TypeInfo& type, std::size_t nth = 0) const;
  /// Active objects with the tag, in creation order.
  std::vector<Object*> findAllByTag(std::string_view tag) const;
  Object* findByTag(std::string_view tag) const;
  /// The first active object of that name; a path "Root/Child/Leaf" is followed from a root object.
  Object* findByName(std::string_view nameOrPath) const;
  /// As findByName, but inactive objects count too.
  Object* findByNameIncludingInactive(std::string_view nameOrPath) const;
  /// Root objects of the loaded scenes (persistent ones included), in creation order.
  std::vector<Object*> roots() const;
  /// Every live object, in creation order.
  std::vector<Object*> allObjects() const;
  /// The live object in a handle slot, or null.
  Object* resolveObject(std::uint32_t index, std::uint32_t generation) const;

  /// Opens scene `name` at once (start-up, before the first frame), and destroys what its hooks ask
  /// to destroy, as a load at the end of a frame does; false with a log line when it is not in the
  /// catalogue or cannot be read.
  bool openFirstScene(std::string_view name);

  /// Delivers a trigger event of `other`'s collider to the components of `self` (enabled or not),
  /// if `self` is active. Bullet and the automation driver both come through here.
  void deliverTrigger(TriggerPhase phase, Object& self, Object& other);
  /// Delivers a contact to the components of `self` (enabled or not), if `self` is active.
  void deliverContact(Object& self, const Collision& collision);
  void setPhysics(std::unique_ptr<PhysicsBackend> physics) { physics_ = std::move(physics); }
  PhysicsBackend* physics() { return physics_.get(); }

  /// The process statics of type S: made on first use, kept for the engine's life.
  template <class S>
  S& statics() {
    auto& slot = statics_[std::type_index(typeid(S))];
    if (!slot) slot = std::shared_ptr<void>(new S(), [](void* p) { delete static_cast<S*>(p); });
    return *static_cast<S*>(slot.get());
  }

  /// A platform service of type S (an ad SDK, audio, ...): made on first use as `S(*this)` and kept
  /// until the engine is gone, after every object has been destroyed.
  template <class S>
  S& service() {
    auto& slot = services_[std::type_index(typeid(S))];
    if (!slot) slot = std::shared_ptr<void>(new S(*this), [](void* p) { delete static_cast<S*>(p); });
    return *static_cast<S*>(slot.get());
  }

  /// Hands `task` to the main thread; it runs at the start of the next frame, before input is read.
  /// The one engine call that is safe from any thread (SDK callbacks arrive on their own threads).
  void postToMainThread(std::function<void()> task);

  /// Asks the game to quit at the end of this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Runs every component's onQuit, flushes the preferences and tells the listeners. Once only.
  void quit();

  /// Things that happen to the engine as a whole, for the driver and tools.
  struct Signals {
    ListenerList<const std::string&, int> sceneLoaded;
    ListenerList<double> timeScaleChanged;
    ListenerList<const std::string&> urlOpened;
    ListenerList<const AdCall&> adCalls;
    ListenerList<> quitting;
    ListenerList<> frameEnded;
  };
  Signals& signals() { return signals_; }

private:
  friend class Object;
  friend class Component;
  friend class SceneLoader;

  std::unique_ptr<Object> newObject(std::string name);
  Object& adopt(std::unique_ptr<Object> object);
  void discard(std::vector<std::unique_ptr<Object>>& staged);
  void commit(StagedObjects& staged);
  void adoptComponent(Object& object, std::unique_ptr<Component> component, const TypeInfo* type, unsigned hooks);
  void setActive(Object& object, bool active);
  void propagateActive(Object& object, bool parentActive);
  void refreshComponent(Component& component);
  void setComponentEnabled(Component& component, bool enabled);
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

  const TypeRegistry* types_;
  std::unique_ptr<Clock> clock_;
  std::filesystem::path dataDir_;
  Log log_;
  Time time_;
  Input input_;
  Random random_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Analytics> analytics_;
  Scheduler scheduler_;
  SceneManager scenes_;
  Signals signals_;
  HandleTable handles_;
  std::unique_ptr<PhysicsBackend> physics_;

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> lists_[4];  // frame, physics step, late frame, GUI
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::mutex mainThreadMutex_;
  std::vector<std::function<void()>> mainThreadTasks_;
  double physicsAccumulator_ = 0.0;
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
