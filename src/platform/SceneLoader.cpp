/*
 * Turns a JSON document into staged objects and live objects back into such a document. Parser
 * first flattens the document into a list of plans, with prefabs expanded and overrides layered
 * on, so a malformed entry fails before an object is made. stage() then walks the plans three
 * times: objects with components, parents with transforms, field values. That order lets parents
 * and references name objects that come later. Plans, objects and components are matched by index,
 * so their order must not change between passes. copyOf() writes references in the two forms that
 * LoadContext reads back.
 */
#include "platform/SceneLoader.h"

#include <map>
#include <optional>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Object.h"
#include "platform/TypeRegistry.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Instances at depths 0 to 7 are expanded and one at depth 8 is refused, which ends the recursion
// of a prefab that contains itself.
constexpr int maxPrefabDepth = 8;
// Marks a reference to a live object outside the copy: CopyContext writes it and LoadContext reads
// it, so both must agree on the key.
constexpr const char* handleKey = "$handle";

// Values keep the prefix of the document they were written in, because the same id means different
// objects in a prefab and in the scene that overrides it.
struct FieldLayer {
  Json fields;         // field name -> value
  std::string prefix;  // the id namespace its references are read in
};

// Layers are applied in order, so a later one wins: a prefab's mass of 1200 followed by an
// override of 900 ends as 900.
struct ComponentPlan {
  std::string type;
  bool enabled = true;
  std::vector<FieldLayer> layers;
};

// Everything needed to make one object, with ids already prefixed. The defaults stand for whatever
// keys the document leaves out.
struct ObjectPlan {
  std::string id;
  std::vector<std::string> aliases;  // further ids naming this object (a prefab root's local id)
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool persistent = false;
  // Full prefixed id of the parent. Empty means the object is a root, which is also how a prefab's
  // root is found.
  std::optional<std::string> parent;
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentPlan> components;
  std::string where;  // "object 3 \"Car\"" for messages
};

// The number 3 and the string "3" give the same id; a fraction such as 3.5, a boolean or null
// gives none.
std::optional<std::string> idText(const Json& j) {
  if (j.is_number_integer()) return std::to_string(j.get<long long>());
  if (j.is_string()) return j.get<std::string>();
  return std::nullopt;
}

// Flattens one document into plans. Each prefab is read by a nested Parser, whose plans are then
// moved into the outer list.
class Parser {
public:
  Parser(Engine& engine, std::string label) : engine_(engine), label_(std::move(label)) {}

  std::vector<ObjectPlan> plans;

  // Never returns, so callers may use a value straight after the check that guards it. An empty
  // `where` leaves out the middle part of the message.
  [[noreturn]] void fail(const std::string& where, const std::string& why) const {
    throw SceneError(where.empty() ? fmt::format("{}: {}", label_, why) : fmt::format("{}: {}: {}", label_, where, why));
  }

  // `prefix` goes before every id read here: empty for the top document, "4/" inside an instance
  // with id 4. `depth` counts the prefabs around this document.
  void document(const Json& doc, const std::string& prefix, int depth, const Json* rootOverrides) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      fail("", "expected an object with an \"objects\" array");
    const std::size_t first = plans.size();
    std::size_t index = 0;
    for (const Json& entry : doc["objects"]) {
      if (!entry.is_object()) fail(fmt::format("entry {}", index), "expected an object");
      if (entry.contains("prefab")) prefabInstance(entry, prefix, depth);
      else object(entry, prefix, index);
      ++index;
    }
    if (rootOverrides) applyPrefabOverrides(first, prefix, *rootOverrides, "root overrides");
  }

private:
  // A missing key leaves `out` as it was, so an instance that gives no scale keeps its prefab's
  // scale.
  void vec3(const Json& j, const char* key, Vec3& out, const std::string& where) const {
    if (!j.contains(key)) return;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      fail(where, fmt::format("\"{}\" must be an array of 3 numbers", key));
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }

  // Name, tag, layer, active flag, parent and transform, from an object entry or a root override.
  void header(const Json& j, ObjectPlan& s, const std::string& prefix) const {
    // Writes just the keys that are present, so it can run again over a filled plan to apply
    // overrides. `s.where` must be set beforehand, since the messages use it.
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail(s.where, "\"name\" must be a string");
      s.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(s.where, "\"tag\" must be a string");
      s.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // Stays at -1 for a value that is neither an integer nor a string, so the range check below
      // rejects it as well.
      int layer = -1;
      if (l.is_number_integer()) layer = l.get<int>();
      else if (l.is_string()) layer = engine_.build().layerNamed(l.get<std::string>());
      if (layer < 0 || layer >= Object::layerCount) fail(s.where, fmt::format("unknown layer {}", l.dump()));
      s.layer = layer;
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(s.where, "\"active\" must be true or false");
      s.active = j["active"].get<bool>();
    }
    if (j.contains("persistent")) {
      if (!j["persistent"].is_boolean()) fail(s.where, "\"persistent\" must be true or false");
      s.persistent = j["persistent"].get<bool>();
    }
    // A null parent counts as absent and leaves the plan's parent unchanged.
    if (j.contains("parent") && !j["parent"].is_null()) {
      auto p = idText(j["parent"]);
      if (!p) fail(s.where, "\"parent\" must be an object id");
      s.parent = prefix + *p;
    }
    vec3(j, "position", s.position, s.where);
    vec3(j, "rotation", s.rotation, s.where);
    vec3(j, "scale", s.scale, s.where);
  }

  void object(const Json& j, const std::string& prefix, std::size_t index) {
    ObjectPlan s;
    if (j.contains("id")) {
      auto id = idText(j["id"]);
      if (!id) fail(fmt::format("entry {}", index), "\"id\" must be a number or a string");
      s.id = prefix + *id;
    } else {
      // Numbered by plans so far, not by entry: after a first entry that expanded to 4 objects,
      // the next gets "#entry4". Every entry adds at least one plan, so generated numbers do not
      // repeat within a document.
      s.id = fmt::format("{}#entry{}", prefix, plans.size());
    }
    // Only a string name goes into messages; a name of another type is reported by header().
    const auto name = j.find("name");
    s.where = name != j.end() && name->is_string() ? fmt::format("object {} \"{}\"", s.id, name->get<std::string>())
                                                   : fmt::format("object {}", s.id);
    header(j, s, prefix);
    if (j.contains("components")) {
      if (!j["components"].is_array()) fail(s.where, "\"components\" must be an array");
      for (const Json& c : j["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail(s.where, "every component needs a \"type\"");
        ComponentPlan cs;
        cs.type = c["type"].get<std::string>();
        // Checked here because stage() uses the looked-up type without testing it again.
        if (!engine_.types().find(cs.type)) fail(s.where, fmt::format("unknown component type \"{}\"", cs.type));
        Json fields = Json::object();
        // Keys other than "type" and "enabled" are taken as fields unchecked; stage() finds out
        // whether the type has them and whether they may be set.
        for (auto it = c.begin(); it != c.end(); ++it) {
          if (it.key() == "type") continue;
          if (it.key() == "enabled") {
            if (!it.value().is_boolean()) fail(s.where, fmt::format("component {}: \"enabled\" must be true or false", cs.type));
            cs.enabled = it.value().get<bool>();
            continue;
          }
          fields[it.key()] = it.value();
        }
        cs.layers.push_back({std::move(fields), prefix});
        s.components.push_back(std::move(cs));
      }
    }
    plans.push_back(std::move(s));
  }

  void prefabInstance(const Json& j, const std::string& prefix, int depth) {
    // A missing id is generated, while one of the wrong type stays empty and fails below, once
    // `where` exists to describe the instance.
    auto id = j.contains("id") ? idText(j["id"]) : std::optional<std::string>(fmt::format("#entry{}", plans.size()));
    const std::string name = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
    const std::string where = fmt::format("prefab instance {} \"{}\"", id.value_or("?"), name);
    if (!id) fail(where, "\"id\" must be a number or a string");
    if (name.empty()) fail(where, "\"prefab\" must name a prefab");
    if (depth >= maxPrefabDepth) fail(where, "prefabs nest too deeply (a prefab that contains itself?)");
    Json doc;
    try {
      // Any read error is reported again as a SceneError that names the instance asking for the
      // prefab.
      doc = engine_.scenes().readPrefab(name);
    } catch (const std::exception& e) {
      fail(where, e.what());
    }
    // With prefix "" and id 4 this is "4/", so the prefab's object 1 becomes "4/1". An instance 2
    // inside that prefab gives "4/2/".
    const std::string inner = prefix + *id + "/";
    const std::size_t first = plans.size();
    Parser nested(engine_, fmt::format("{} (prefab \"{}\")", label_, name));
    nested.document(doc, inner, depth + 1, nullptr);
    if (nested.plans.empty()) fail(where, "the prefab has no objects");
    // Moving plans in may reallocate the vector, so the pointer to the root is taken only
    // afterwards.
    for (auto& s : nested.plans) plans.push_back(std::move(s));
    // The prefab's root is its first object without a parent; it takes the instance's id.
    ObjectPlan* root = nullptr;
    for (std::size_t i = first; i < plans.size(); ++i)
      if (!plans[i].parent) {
        root = &plans[i];
        break;
      }
    if (!root) fail(where, "the prefab has no root object");
    // The old id stays as an alias, so references and overrides inside the prefab still find the
    // root. A root that was itself an instance already has one, so the newest is at the back.
    root->aliases.push_back(root->id);
    root->id = prefix + *id;
    // Children still name the root by its old id: a parent of "4/1" becomes "4" here.
    for (std::size_t i = first; i < plans.size(); ++i)
      if (plans[i].parent && *plans[i].parent == root->aliases.back()) plans[i].parent = root->id;
    root->where = fmt::format("object {} \"{}\"", root->id, root->name);
    // Runs after the root is chosen, as it may give the root a parent from the instancing
    // document. That parent is read with the outer prefix.
    header(j, *root, prefix);
    // Targets are looked up under the inner prefix, but values use the outer one: a reference to 7
    // in an override means the instancing document's object 7, not the prefab's.
    if (j.contains("overrides")) applyPrefabOverrides(first, inner, j["overrides"], where, prefix);
  }

  // Overrides name prefab-local ids; their values are written in the instancing document, so their
  // references are read in `valuePrefix`.
  void applyPrefabOverrides(std::size_t first, const std::string& inner, const Json& overrides,
                            const std::string& where, const std::string& valuePrefix = {}) {
    if (!overrides.is_object()) fail(where, "\"overrides\" must be an object");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string target = inner + it.key();
      ObjectPlan* plan = nullptr;
      for (std::size_t i = first; i < plans.size(); ++i)
        if (plans[i].id == target || std::find(plans[i].aliases.begin(), plans[i].aliases.end(), target) != plans[i].aliases.end())
          plan = &plans[i];
      if (!plan) fail(where, fmt::format("\"overrides\" names {}, which is not an object of the prefab", it.key()));
      if (!it.value().is_object()) fail(plan->where, "an override must be an object");
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        const std::string& key = f.key();
        // "parent" and "persistent" are not in this list, so they are taken for component types
        // and fail unless the object has such a component.
        if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
            key == "rotation" || key == "scale") {
          header(Json{{key, f.value()}}, *plan, valuePrefix);
          continue;
        }
        // Finds the first component of the type; a second one of the same type cannot be reached
        // by an override.
        auto c = std::find_if(plan->components.begin(), plan->components.end(),
                              [&](const ComponentPlan& cs) { return cs.type == key; });
        if (c == plan->components.end()) fail(plan->where, fmt::format("override of missing component {}", key));
        if (!f.value().is_object()) fail(plan->where, fmt::format("component {}: an override must be an object", key));
        Json fields = f.value();
        // The enabled flag belongs to the plan, so it is removed before the rest becomes a layer;
        // stage() would otherwise look it up as a field.
        if (fields.contains("enabled")) {
          if (!fields["enabled"].is_boolean()) fail(plan->where, fmt::format("component {}: \"enabled\" must be true or false", key));
          c->enabled = fields["enabled"].get<bool>();
          fields.erase("enabled");
        }
        // Appended after the existing layers, so these values are set last and win.
        c->layers.push_back({std::move(fields), valuePrefix});
      }
    }
  }

  Engine& engine_;
  std::string label_;
};

/// Reads references by object id, in the namespace of the field being read.
class LoadContext final : public FieldContext {
public:
  // Keeps a reference to the id map, which must outlive the context.
  LoadContext(Engine& engine, const std::map<std::string, Object*>& ids) : engine_(engine), ids_(ids) {}
  // Must be set to the layer's prefix before its fields are read; with "4/" the value 7 is looked
  // up as "4/7".
  std::string prefix;

  bool readRef(const Json& value, Object*& out, std::string& error) override {
    out = nullptr;
    if (value.is_null()) return true;
    // A handle object of the wrong shape falls through to the id check and is reported as an error
    // there.
    if (value.is_object() && value.contains(handleKey)) {
      const Json& h = value[handleKey];
      if (h.is_array() && h.size() == 2 && h[0].is_number_unsigned() && h[1].is_number_unsigned()) {
        out = liveObject(h[0].get<std::uint32_t>(), h[1].get<std::uint32_t>());
        return true;  // a live object that has gone since reads as none
      }
    }
    auto id = idText(value);
    if (!id) return error = fmt::format("a reference must be an object id, not {}", value.dump()), false;
    auto it = ids_.find(prefix + *id);
    if (it == ids_.end()) return error = fmt::format("reference to missing object {}", *id), false;
    out = it->second;
    return true;
  }
  Json writeRef(const Object*) override { return nullptr; }
  const TypeRegistry* types() const override { return &engine_.types(); }

private:
  Object* liveObject(std::uint32_t index, std::uint32_t generation);
  Engine& engine_;
  const std::map<std::string, Object*>& ids_;
};

}  // namespace

// A reference to a component is written as its owning object; null stays null.
Json FieldContext::writeRef(const Component* target) { return writeRef(target ? &target->object() : nullptr); }

}  // namespace platform

namespace platform {

namespace {
Object* LoadContext::liveObject(std::uint32_t index, std::uint32_t generation) {
  return engine_.resolveObject(index, generation);
}
}  // namespace

StagedObjects SceneLoader::stage(Engine& engine, const nlohmann::json& document, const std::string& label) {
  Parser parser(engine, label);
  parser.document(document, "", 0, nullptr);

  StagedObjects staged;
  std::map<std::string, Object*> ids;
  try {
    for (const ObjectPlan& s : parser.plans) {
      // Aliases are in the map too, so an id equal to an earlier prefab root's local id is also
      // refused.
      if (ids.count(s.id)) parser.fail(s.where, "the id is used twice");
      staged.objects.push_back(engine.newObject(s.name));
      Object& o = *staged.objects.back();
      o.staged_ = true;
      o.tag_ = s.tag;
      o.layer_ = s.layer;
      o.activeSelf_ = s.active;
      o.persistent_ = s.persistent;
      ids[s.id] = &o;
      for (const std::string& alias : s.aliases) ids[alias] = &o;
      for (const ComponentPlan& cs : s.components) {
        const TypeInfo* type = engine.types().find(cs.type);
        auto component = type->factory();
        component->enabled_ = cs.enabled;
        o.attach(std::move(component), type, type->hooks);
      }
    }
    // The second pass starts once every id is known, so a child may stand before its parent in the
    // document.
    for (std::size_t i = 0; i < parser.plans.size(); ++i) {
      const ObjectPlan& s = parser.plans[i];
      Object& o = *staged.objects[i];
      if (s.parent) {
        auto it = ids.find(*s.parent);
        if (it == ids.end()) parser.fail(s.where, fmt::format("parent {} does not exist", *s.parent));
        // A refusal here means a cycle, such as object 1 under 2 and 2 under 1.
        if (!o.setParent(it->second, false))
          parser.fail(s.where, fmt::format("\"parent\" {} would make the object its own ancestor", *s.parent));
      } else {
        staged.roots.push_back(&o);
      }
      o.transform().setLocalPosition(s.position);
      o.transform().setLocalEulerAngles(s.rotation);
      o.transform().setLocalScale(s.scale);
    }
    // Fields come last, when every object has its components, so a reference may point anywhere in
    // the document.
    LoadContext context(engine, ids);
    for (std::size_t i = 0; i < parser.plans.size(); ++i) {
      const ObjectPlan& s = parser.plans[i];
      Object& o = *staged.objects[i];
      for (std::size_t c = 0; c < s.components.size(); ++c) {
        const ComponentPlan& cs = s.components[c];
        Component& component = *o.components()[c];
        const TypeInfo& type = *component.typeInfo();
        for (const FieldLayer& layer : cs.layers) {
          context.prefix = layer.prefix;
          for (auto it = layer.fields.begin(); it != layer.fields.end(); ++it) {
            const std::string where = fmt::format("{}: component {}: field \"{}\"", s.where, cs.type, it.key());
            const FieldInfo* field = type.field(it.key());
            if (!field) parser.fail(fmt::format("{}: component {}", s.where, cs.type), fmt::format("unknown field \"{}\"", it.key()));
            if (field->access == FieldAccess::ReadOnly) parser.fail(where, "is run-time state and cannot be set");
            std::string error;
            if (!field->set(component, it.value(), context, error)) parser.fail(where, error);
          }
        }
      }
    }
  } catch (...) {
    // Catches everything, not just SceneError, so objects made so far are discarded whatever was
    // thrown.
    engine.discard(staged.objects);
    throw;
  }
  return staged;
}

namespace {

/// Writes references into the copy as copy ids, and others as live handles.
class CopyContext final : public FieldContext {
public:
  CopyContext(const Engine& engine, const std::map<const Object*, std::string>& ids) : engine_(engine), ids_(ids) {}
  bool readRef(const Json&, Object*&, std::string& error) override { return error = "not readable", false; }
  Json writeRef(const Object* target) override {
    // A target within the copy becomes its copy id, such as "c2". Another becomes a handle of slot
    // and generation, such as {"$handle": [12, 3]}.
    if (!target) return nullptr;
    auto it = ids_.find(target);
    if (it != ids_.end()) return it->second;
    return Json{{handleKey, {target->slotIndex(), target->slotGeneration()}}};
  }
  const TypeRegistry* types() const override { return &engine_.types(); }

private:
  const Engine& engine_;
  const std::map<const Object*, std::string>& ids_;
};

// Lists a parent before its children, depth first. A child due for destruction is left out with
// everything below it; the starting object itself is not checked.
void collect(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (Object* child : o.children())
    if (!child->destroyRequested()) collect(*child, out);
}

}  // namespace

nlohmann::json SceneLoader::copyOf(Object& root) {
  std::vector<Object*> all;
  collect(root, all);
  std::map<const Object*, std::string> ids;
  // All ids are given out before any component is written, so a reference to an object later in
  // the list is still recognised as internal.
  for (std::size_t i = 0; i < all.size(); ++i) ids[all[i]] = fmt::format("c{}", i);
  CopyContext context(root.engine(), ids);
  Json objects = Json::array();
  for (Object* o : all) {
    Json j{{"id", ids[o]}, {"name", o->name()}, {"tag", o->tag()}, {"layer", o->layer()}, {"active", o->activeSelf()}};
    // The copied root's own parent is left out, which makes it a root in the new document.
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
