/*
 * Flattens a live subtree into a list, names each object by its place in it, then writes every
 * object with its local pose, components and editor fields as JSON. All ids exist before the first
 * field is read, because a field may refer to an object further down the list. `CopyContext` turns
 * those references into ids or handles.
 */
#include "platform/core/ObjectCopy.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene/SceneDefinition.h"

namespace platform {

namespace {

using Json = nlohmann::json;

/// Writes references into the copy as copy ids, and others as live handles.
class CopyContext final : public FieldContext {
public:
  CopyContext(const Engine& engine, const std::map<const Object*, std::string>& ids) : engine_(engine), ids_(ids) {}
  bool readRef(const Json&, Object*&, std::string& error) override { return error = "not readable", false; }
  // A target in the copied list becomes its id, such as "c2". Any other, including a child that
  // `collect` left out, becomes its slot index and generation, which the load resolves back to the
  // live object.
  Json writeRef(const Object* target) override {
    if (!target) return nullptr;
    auto it = ids_.find(target);
    if (it != ids_.end()) return it->second;
    return Json{{liveHandleKey, {target->slotIndex(), target->slotGeneration()}}};
  }
  const TypeRegistry* types() const override { return &engine_.types(); }

private:
  const Engine& engine_;
  const std::map<const Object*, std::string>& ids_;
};

// Depth first, a parent before its children. A child due for destruction is left out with
// everything below it.
void collect(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (Object* child : o.children())
    if (!child->destroyRequested()) collect(*child, out);
}

}  // namespace

nlohmann::json copyDocument(Object& root) {
  std::vector<Object*> all;
  collect(root, all);
  std::map<const Object*, std::string> ids;
  for (std::size_t i = 0; i < all.size(); ++i) ids[all[i]] = fmt::format("c{}", i);
  CopyContext context(root.engine(), ids);
  Json objects = Json::array();
  for (Object* o : all) {
    Json j{{"id", ids[o]}, {"name", o->name()}, {"tag", o->tag()}, {"layer", o->layer()}, {"active", o->activeSelf()}};
    // The root's own parent has no id, and `ids[...]` would insert an empty one for it. Without
    // the entry the root loads as a root.
    if (o != &root && o->parent()) j["parent"] = ids[o->parent()];
    const Transform& t = o->transform();
    j["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
    const Vec3 e = t.localEulerAngles();
    j["rotation"] = {e.x, e.y, e.z};
    j["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
    Json components = Json::array();
    for (const auto& c : o->components()) {
      if (c->destroyRequested() || !c->typeInfo()) continue;  // unregistered types cannot be copied
      Json cj{{"type", c->typeInfo()->name}, {"enabled", c->enabled()}};
      for (const FieldInfo& f : c->typeInfo()->fields)
        if (f.access == FieldAccess::Editor) cj[f.name] = f.get(*c, context);
      components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    objects.push_back(std::move(j));
  }
  return Json{{"objects", std::move(objects)}};
}

}  // namespace platform
