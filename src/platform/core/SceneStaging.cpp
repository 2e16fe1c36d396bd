// The engine's half of a load: a definition becomes staged objects (no hook runs, no lookup sees
// them), and only when every object, component, field and reference has been made do they join the
// scene. Any fault discards what was made, so a load is all or nothing.
#include "platform/core/Engine.h"

#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Gives ids one text form, so the number 12 and the string "12" name the same object. Fractions,
// booleans and other kinds give none.
std::optional<std::string> idText(const Json& j) {
  if (j.is_number_integer()) return std::to_string(j.get<long long>());
  if (j.is_string()) return j.get<std::string>();
  return std::nullopt;
}

/// Reads references by object id, in the namespace of the field being read.
class LoadContext final : public FieldContext {
public:
  LoadContext(Engine& engine, const std::unordered_map<std::string, Object*>& ids) : engine_(engine), ids_(ids) {}
  std::string prefix;

  bool readRef(const Json& value, Object*& out, std::string& error) override {
    out = nullptr;
    if (value.is_null()) return true;
    if (value.is_object() && value.contains(liveHandleKey)) {
      const Json& h = value[liveHandleKey];
      // A malformed handle falls through to `idText`, which refuses an object, and so ends as an
      // error.
      if (h.is_array() && h.size() == 2 && h[0].is_number_unsigned() && h[1].is_number_unsigned()) {
        out = liveObject(h[0].get<std::uint32_t>(), h[1].get<std::uint32_t>());
        return true;  // a live object that has gone since reads as none
      }
    }
    auto id = idText(value);
    if (!id) return error = fmt::format("a reference must be an object id, not {}", value.dump()), false;
    // The prefix is that of the layer being applied: with prefix "p/", id 7 is looked up as "p/7".
    auto it = ids_.find(prefix + *id);
    if (it == ids_.end()) return error = fmt::format("reference to missing object {}", *id), false;
    out = it->second;
    return true;
  }
  Json writeRef(const Object*) override { return nullptr; }
  const TypeRegistry* types() const override { return &engine_.types(); }

private:
  Object* liveObject(std::uint32_t index, std::uint32_t generation) { return engine_.resolveObject(index, generation); }
  Engine& engine_;
  const std::unordered_map<std::string, Object*>& ids_;
};

}  // namespace

// A component is referred to through the object it sits on; null stays null.
Json FieldContext::writeRef(const Component* target) { return writeRef(target ? &target->object() : nullptr); }

// Works in three passes: make the objects with their components and fill `ids`, then link parents
// and set local poses, then set fields. They are separate because a parent or a reference may name
// an object that comes later in the definition. A throw in any pass discards all the objects made
// so far.
StagedObjects Engine::stage(const SceneDefinition& definition) {
  Engine& engine = *this;

  StagedObjects staged;
  std::unordered_map<std::string, Object*> ids;
  ids.reserve(definition.objects.size());
  try {
    for (const ObjectDefinition& s : definition.objects) {
      if (ids.count(s.id)) definition.fail(s.where, "the id is used twice");
      staged.objects.push_back(newObject(s.name));
      Object& o = *staged.objects.back();
      // Set before any linking, since `setParent` skips the activation step for a staged object.
      o.staged_ = true;
      o.tag_ = s.tag;
      o.layer_ = s.layer;
      o.activeSelf_ = s.active;
      o.persistent_ = s.persistent;
      ids[s.id] = &o;
      // Aliases are further keys to the same object, usable by parents and references alike.
      for (const std::string& alias : s.aliases) ids[alias] = &o;
      for (const ComponentDefinition& cs : s.components) {
        const TypeInfo* type = engine.types().find(cs.type);
        if (!type) definition.fail(s.where, fmt::format("unknown component type \"{}\"", cs.type));
        auto component = type->factory();
        component->enabled_ = cs.enabled;
        o.attach(std::move(component), type, type->hooks);
      }
    }
    for (std::size_t i = 0; i < definition.objects.size(); ++i) {
      const ObjectDefinition& s = definition.objects[i];
      Object& o = *staged.objects[i];
      if (s.parent) {
        auto it = ids.find(*s.parent);
        if (it == ids.end()) definition.fail(s.where, fmt::format("parent {} does not exist", *s.parent));
        // The world pose need not be kept, as the local values are set just below. If A names B as
        // parent and B names A, A's link succeeds and B's is refused.
        if (!o.setParent(it->second, false))
          definition.fail(s.where, fmt::format("\"parent\" {} would make the object its own ancestor", *s.parent));
      } else {
        staged.roots.push_back(&o);
      }
      o.transform().setLocalPosition(s.position);
      o.transform().setLocalEulerAngles(s.rotation);
      o.transform().setLocalScale(s.scale);
    }
    LoadContext context(engine, ids);
    for (std::size_t i = 0; i < definition.objects.size(); ++i) {
      const ObjectDefinition& s = definition.objects[i];
      Object& o = *staged.objects[i];
      for (std::size_t c = 0; c < s.components.size(); ++c) {
        const ComponentDefinition& cs = s.components[c];
        // Component `c` of the object matches entry `c` of the definition, because the first pass
        // attached them in that order, one for each entry.
        Component& component = *o.components()[c];
        const TypeInfo& type = *component.typeInfo();
        // Layers are applied in order, so a field named in two of them is set last from the later
        // one. Each brings its own prefix for the references it holds.
        for (const FieldLayer& layer : cs.layers) {
          context.prefix = layer.prefix;
          for (auto it = layer.fields.begin(); it != layer.fields.end(); ++it) {
            // The field's place in messages, spelt out only for a message.
            const auto where = [&] { return fmt::format("{}: component {}: field \"{}\"", s.where, cs.type, it.key()); };
            const FieldInfo* field = type.field(it.key());
            if (!field) definition.fail(fmt::format("{}: component {}", s.where, cs.type), fmt::format("unknown field \"{}\"", it.key()));
            if (field->access == FieldAccess::ReadOnly) definition.fail(where(), "is run-time state and cannot be set");
            std::string error;
            if (!field->set(component, it.value(), context, error)) definition.fail(where(), error);
          }
        }
      }
    }
  } catch (...) {
    // `staged` holds only plain pointers to what was made, so the objects must be discarded before
    // the error leaves.
    discard(staged.objects);
    throw;
  }
  return staged;
}

// Stages the definition, adjusts the first root and only then commits, so the objects join the
// scene with that root already in place. Further roots are committed as defined, and only the
// first is returned.
Object* Engine::instantiate(const SceneDefinition& definition, const Placement& place) {
  StagedObjects staged = stage(definition);
  if (staged.roots.empty()) {
    discard(staged.objects);
    definition.fail("", "nothing to make");
  }
  Object* root = staged.roots.front();
  if (place.name) root->setName(*place.name);
  // The parent comes first and the local pose is kept, so without a given position the
  // definition's own counts relative to that parent. A given position or rotation is in world
  // space and would be moved by a later change of parent.
  if (place.parent) root->setParent(place.parent, false);
  if (place.position) root->transform().setPosition(*place.position);
  if (place.rotation) root->transform().setRotation(*place.rotation);
  commit(staged);
  return root;
}

}  // namespace platform
