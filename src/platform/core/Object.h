// A thing in a scene: name, tag, layer, active flag, place in the hierarchy, transform and an ordered
// list of components. Objects are made, owned and destroyed by their Engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;
struct TypeInfo;

/// One scene object. Made by `Engine::createObject` (or a scene load or spawn) and owned by the
/// engine until it is destroyed at the end of a frame; hold a `Ref<Object>` to refer to one safely.
class Object final : public Tracked {
public:
  static constexpr int layerCount = 32;

  ~Object() override;

  Engine& engine() const { return engine_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  /// Exact, case-sensitive comparison of the tag.
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics and drawing layer, 0 to 31. A value outside that range is ignored.
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// True when the object and every ancestor are active; only such objects get frames and events.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates the object at once. Becoming inactive in the hierarchy disables its
  /// components (onDisable) and ends the timed sequences they host; becoming active creates and
  /// enables them (onCreate the first time, then onEnable) and queues onStart for those never started.
  void setActive(bool active);

  Object* parent() const { return parent_; }
  /// The topmost ancestor (the object itself for a root).
  Object* root();
  const Object* root() const;
  const std::vector<Object*>& children() const { return children_; }
  /// Moves the object under `parent` (null: to the root). With `keepWorldPose` the world position,
  /// rotation and scale stay as they are; otherwise the local values stay. A parent that is the
  /// object itself or one of its descendants is refused.
  bool setParent(Object* parent, bool keepWorldPose = true);
  /// A direct child by name, or a descendant by a path of names ("Panel/Resume"), inactive ones
  /// included; null when there is none.
  Object* findChild(std::string_view nameOrPath) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// True once the object has been asked to be destroyed (it still exists until the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }
  /// True when the object's root has been marked to survive scene loads.
  bool persistent() const;

  /// Components in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The first component of type T (or derived from it), or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
  }
  /// The first component of type T on this object or any descendant (inactive ones included).
  template <class T>
  T* getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (Object* child : children_)
      if (T* t = child->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  /// The first component of a registered type, or null.
  Component* getComponent(const TypeInfo& type) const;

  /// Adds a component of type T. On an active object it is created and enabled at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args);

private:
  friend class Engine;
  friend class SceneIndex;
  Object(Engine& engine, std::string name);
  void attach(std::unique_ptr<Component> component, const TypeInfo* type, unsigned hooks);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool staged_ = false;  // made by a scene load that has not been committed yet
  bool persistent_ = false;
  bool destroyRequested_ = false;
  std::size_t storeIndex_ = 0;  // position in the engine's object list
  bool indexed_ = false;        // in the engine's index (from adoption to destruction)
  std::uint64_t indexOrder_ = 0;
  std::uint32_t tagSlot_ = 0;   // position in the index's list of its tag
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from platform::Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  attach(std::move(component), nullptr, hookMaskOf<T>());
  return ref;
}

template <class T>
T* componentOn(Object& o) {
  return o.getComponent<T>();
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace platform
