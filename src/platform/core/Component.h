// The base of every scene behaviour: the hooks the engine calls, its enabled flag, and the timed
// sequences and delayed calls it hosts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/BlockCache.h"
#include "platform/base/Handle.h"
#include "platform/core/Arg.h"
#include "platform/core/Sequence.h"

namespace platform {

class Engine;
class Object;
class Transform;
struct TypeInfo;
struct Collision;

/// Bits naming the per-frame hooks a component type overrides, so the engine only calls those.
enum HookBit : unsigned {
  HookFrame = 1u << 0,
  HookPhysicsStep = 1u << 1,
  HookLateFrame = 1u << 2,
  HookGui = 1u << 3,
};

/// A behaviour attached to one object. Made by `Object::addComponent`, a scene load or a spawn, and
/// owned by its object. Constructors must not touch the engine: work belongs in `onCreate`.
///
/// Hooks, all on the main thread. Overrides must be public (the engine checks which a type has):
/// - onCreate: once, the first time its object is active in the hierarchy (enabled or not);
/// - onEnable / onDisable: each time it becomes, or stops being, enabled on an active object;
/// - onStart: once, before its first frame and physics step, after every onEnable of that load;
/// - onFrame / onPhysicsStep / onLateFrame / onGui: while enabled on an active object;
/// - onTriggerEnter/Stay/Exit, onContact: while its object is active, enabled or not;
/// - onDestroy: when destroyed, if it was ever created; onQuit: when the app quits.
class Component : public Tracked {
public:
  Component() = default;
  ~Component() override = default;

  /// Components are made from the block cache, so one added while the game plays (a tween replaced
  /// each time a panel shows) takes the memory of one destroyed before it.
  static void* operator new(std::size_t size) { return BlockCache::allocate(size); }
  static void operator delete(void* component, std::size_t size) noexcept { BlockCache::release(component, size); }
  static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
  static void operator delete(void* component, std::size_t size, std::align_val_t alignment) noexcept {
    ::operator delete(component, size, alignment);
  }

  Object& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables at once (onEnable / onDisable when the object is active). Disabling does
  /// not end the sequences and delayed calls it hosts.
  void setEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// True once destruction of the component (or its object) has been requested.
  bool destroyRequested() const;

  /// The registered type of this component, or null for a type that was never registered.
  const TypeInfo* typeInfo() const { return type_; }

  template <class T>
  T* getComponent() const;

  /// Hosts `sequence` on this component and runs it at once up to its first wait. It ends when the
  /// sequence returns, or when this object is deactivated or destroyed. On an inactive object it is
  /// not started (and a log line says so). `name` is for diagnostics and `stopSequence`.
  void startSequence(Sequence sequence, std::string_view name = {});
  /// Starts the registered sequence `name` of this type with an optional argument; false (and a
  /// log line) when the type has no such sequence, the argument does not fit or the object is
  /// inactive.
  bool startSequence(std::string_view name, const Arg& arg = {});
  /// Ends every sequence this component hosts, or those started under `name`.
  void stopAllSequences();
  void stopSequence(std::string_view name);

  /// Calls the registered operation `operation` after `seconds` of scaled game time. The call
  /// survives disabling and deactivation and ends with the object.
  void invoke(std::string_view operation, double seconds);
  /// Cancels pending delayed calls of `operation`, or all of this component's when empty.
  void cancelInvoke(std::string_view operation = {});
  bool isInvoking(std::string_view operation = {}) const;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onLateFrame() {}
  virtual void onGui() {}
  virtual void onTriggerEnter(Object& /*other*/) {}
  virtual void onTriggerStay(Object& /*other*/) {}
  virtual void onTriggerExit(Object& /*other*/) {}
  virtual void onContact(const Collision& /*collision*/) {}
  virtual void onDestroy() {}
  virtual void onQuit() {}

private:
  friend class Engine;
  friend class Object;
  friend class Scheduler;
  friend class SceneIndex;

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  unsigned hooks_ = 0;
  std::uint32_t listSlot_[4] = {0, 0, 0, 0};  // position in each per-hook dispatch list
  std::uint32_t tasks_ = 0xffffffffu;         // the scheduler's first task hosted here, if any
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // onEnable delivered and not yet matched by onDisable
  bool started_ = false;
  bool indexed_ = false;           // in the engine's index of classes
  std::uint32_t classSlot_ = 0;    // position in the index's list of its class
  bool startQueued_ = false;
  bool destroyRequested_ = false;
};

/// The per-frame hooks that T overrides. Hooks declared on Component itself have Component's type.
template <class T>
constexpr unsigned hookMaskOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) mask |= HookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) mask |= HookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) mask |= HookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) mask |= HookGui;
  return mask;
}

}  // namespace platform

// Object completes Component (getComponent<T> is defined there).
#include "platform/core/Object.h"
