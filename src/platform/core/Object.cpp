/*
 * Carries out changes to an object's tag, layer, active flag and parent, and looks up ancestors,
 * children and components. A new tag is passed on to the engine's index, activation and component
 * adoption to the engine itself. A move in the hierarchy edits both child lists here, then brings
 * the transform and the active state up to date.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

Object::Object(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setTag(std::string tag) {
  if (tag == tag_) return;
  // The index needs both tags: the old one to find the entry to blank, the new one, already in
  // `tag_`, to insert.
  const std::string old = std::exchange(tag_, std::move(tag));
  engine_.index_.retag(*this, old);
}

void Object::setLayer(int layer) {
  if (layer >= 0 && layer < layerCount) layer_ = layer;
}

void Object::setActive(bool active) { engine_.setActive(*this, active); }

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

const Object* Object::root() const { return const_cast<Object*>(this)->root(); }

bool Object::persistent() const { return root()->persistent_; }

bool Object::setParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  // Meeting this object on the way up means a cycle, in which `root()` would never end.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return false;
  // Read before the parent changes, while the old ancestors still define the world pose.
  const Vec3 position = transform_.position();
  const Quat rotation = transform_.rotation();
  const Vec3 scale = transform_.lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  transform_.movedSubtree();
  ++engine_.structureVersion_;
  if (keepWorldPose) {
    transform_.setPosition(position);
    transform_.setRotation(rotation);
    const Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1, 1, 1);
    Vec3 local = scale;
    // World scale 6 under a parent scale of 2 gives local 3. An axis on which the parent's scale
    // is 0 keeps the world value, as there is nothing to divide by.
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
    transform_.setLocalScale(local);
  }
  if (!staged_) engine_.propagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
  return true;
}

Object* Object::findChild(std::string_view path) const {
  const Object* at = this;
  // For "Panel/Resume" the first pass finds "Panel" and leaves "Resume". Only the first live child
  // of a name is followed, so a second "Panel" is not tried. An empty path gives null.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* child : at->children_)
      if (child->name_ == name && !child->destroyRequested_) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Object*>(at);
}

Component* Object::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyRequested_ && type.isInstance(*c)) return c.get();
  return nullptr;
}

void Object::attach(std::unique_ptr<Component> component, const TypeInfo* type, unsigned hooks) {
  engine_.adoptComponent(*this, std::move(component), type, hooks);
}

}  // namespace platform
