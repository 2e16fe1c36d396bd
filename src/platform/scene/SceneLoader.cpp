/*
 * Flattens a scene or prefab document into a list of object definitions whose ids and parents are
 * plain text. Each entry is either an object or a prefab instance; for an instance a nested parser
 * reads the prefab under a longer id prefix, and its objects are appended to the outer list. The
 * prefab's root then takes the instance's id, and the instance's own keys and overrides are
 * applied on top. A fault throws out of the whole read, so no partly filled definition reaches the
 * caller.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "platform/scene/SceneManager.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// The scene's own document has depth 0 and an instance found at depth 8 is refused, so eight
// prefabs can nest inside one another. The limit is also what ends the recursion when a prefab
// contains itself.
constexpr int maxPrefabDepth = 8;

// The number 7 and the string "7" give the same text, so an id and a reference to it may be
// written either way. A fraction such as 7.5 or a value of another type gives nothing, and the
// caller reports it.
std::optional<std::string> idText(const Json& j) {
  if (j.is_number_integer()) return std::to_string(j.get<long long>());
  if (j.is_string()) return j.get<std::string>();
  return std::nullopt;
}

class Parser {
public:
  Parser(const SceneManager& scenes, std::string label) : scenes_(scenes), label_(std::move(label)) {}

  std::vector<ObjectDefinition> plans;

  [[noreturn]] void fail(const std::string& where, const std::string& why) const {
    throw SceneError(where.empty() ? fmt::format("{}: {}", label_, why) : fmt::format("{}: {}: {}", label_, where, why));
  }

  // Reads `doc`, taking the components' field values out of it rather than copying them.
  void document(Json& doc, const std::string& prefix, int depth, const Json* rootOverrides) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      fail("", "expected an object with an \"objects\" array");
    // Marks where this document's objects begin in plans, so that overrides cannot reach objects
    // added earlier.
    const std::size_t first = plans.size();
    std::size_t index = 0;
    for (Json& entry : doc["objects"]) {
      if (!entry.is_object()) fail(fmt::format("entry {}", index), "expected an object");
      if (entry.contains("prefab")) prefabInstance(entry, prefix, depth);
      else object(entry, prefix, index);
      ++index;
    }
    if (rootOverrides) applyPrefabOverrides(first, prefix, *rootOverrides, "root overrides");
  }

private:
  // A missing key leaves `out` as it was: the default for a new object, or the prefab's value when
  // an instance or override is applied.
  void vec3(const Json& j, const char* key, Vec3& out, const std::string& where) const {
    const auto found = j.find(key);
    if (found == j.end()) return;
    const Json& v = *found;
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
      fail(where, fmt::format("\"{}\" must be an array of 3 numbers", key));
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }

  // Name, tag, layer, active flag, parent and transform, from an object entry or a root override.
  void header(const Json& j, ObjectDefinition& s, const std::string& prefix) const {
    // Each key looked up once: a scene has thousands of objects.
    if (const auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) fail(s.where, "\"name\" must be a string");
      s.name = it->get<std::string>();
    }
    if (const auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) fail(s.where, "\"tag\" must be a string");
      s.tag = it->get<std::string>();
    }
    if (const auto it = j.find("layer"); it != j.end()) {
      const Json& l = *it;
      // Stays -1 for a value that is neither integer nor string, so that case and an unknown layer
      // name both end in the range check below.
      int layer = -1;
      if (l.is_number_integer()) layer = l.get<int>();
      else if (l.is_string()) layer = scenes_.settings().layerNamed(l.get<std::string>());
      constexpr int layerCount = static_cast<int>(std::tuple_size_v<decltype(BuildSettings::layers)>);
      if (layer < 0 || layer >= layerCount) fail(s.where, fmt::format("unknown layer {}", l.dump()));
      s.layer = layer;
    }
    if (const auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) fail(s.where, "\"active\" must be true or false");
      s.active = it->get<bool>();
    }
    if (const auto it = j.find("persistent"); it != j.end()) {
      if (!it->is_boolean()) fail(s.where, "\"persistent\" must be true or false");
      s.persistent = it->get<bool>();
    }
    if (const auto it = j.find("parent"); it != j.end() && !it->is_null()) {
      auto p = idText(*it);
      if (!p) fail(s.where, "\"parent\" must be an object id");
      // The parent is only named here, not looked up: "1" read with prefix "9/" becomes "9/1". It
      // may therefore stand later in the document than its child.
      s.parent = prefix + *p;
    }
    vec3(j, "position", s.position, s.where);
    vec3(j, "rotation", s.rotation, s.where);
    vec3(j, "scale", s.scale, s.where);
  }

  void object(Json& j, const std::string& prefix, std::size_t index) {
    ObjectDefinition s;
    if (const auto idEntry = j.find("id"); idEntry != j.end()) {
      auto id = idText(*idEntry);
      if (!id) fail(fmt::format("entry {}", index), "\"id\" must be a number or a string");
      s.id = prefix + *id;
    } else {
      // Every entry that succeeds adds at least one plan, so plans.size() differs for each unnamed
      // entry of a document; the first entry of a scene would be "#entry0".
      s.id = fmt::format("{}#entry{}", prefix, plans.size());
    }
    // Only a string name goes into messages; a name of another type is reported by header().
    const auto name = j.find("name");
    s.where = name != j.end() && name->is_string() ? fmt::format("object {} \"{}\"", s.id, name->get<std::string>())
                                                   : fmt::format("object {}", s.id);
    // The id and `where` must be set before this call, because the messages of header() use
    // `where`.
    header(j, s, prefix);
    if (const auto components = j.find("components"); components != j.end()) {
      if (!components->is_array()) fail(s.where, "\"components\" must be an array");
      for (Json& c : *components) {
        // An entry that is not an object takes the end iterator, so it is reported with the same
        // message as one without a type.
        const auto type = c.is_object() ? c.find("type") : c.end();
        if (type == c.end() || !type->is_string()) fail(s.where, "every component needs a \"type\"");
        ComponentDefinition cs;
        cs.type = type->get<std::string>();
        if (const auto enabled = c.find("enabled"); enabled != c.end()) {
          if (!enabled->is_boolean()) fail(s.where, fmt::format("component {}: \"enabled\" must be true or false", cs.type));
          cs.enabled = enabled->get<bool>();
        }
        // The entry itself, less its type and switch, is the field list.
        Json fields = std::move(c);
        fields.erase("type");
        fields.erase("enabled");
        cs.layers.push_back({std::move(fields), prefix});
        s.components.push_back(std::move(cs));
      }
    }
    plans.push_back(std::move(s));
  }

  // Expands one instance into plans: reads the prefab with a nested parser, appends its objects,
  // renames its root to the instance's id, then applies the instance's keys and finally its
  // overrides. The later steps rely on the root already having its new id and alias.
  void prefabInstance(const Json& j, const std::string& prefix, int depth) {
    auto id = j.contains("id") ? idText(j["id"]) : std::optional<std::string>(fmt::format("#entry{}", plans.size()));
    const std::string name = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
    const std::string where = fmt::format("prefab instance {} \"{}\"", id.value_or("?"), name);
    if (!id) fail(where, "\"id\" must be a number or a string");
    if (name.empty()) fail(where, "\"prefab\" must name a prefab");
    if (depth >= maxPrefabDepth) fail(where, "prefabs nest too deeply (a prefab that contains itself?)");
    Json doc;
    try {
      // readPrefab returns a document by value, so the nested parser can move fields out of it
      // while a prefab held in memory stays whole for the next instance.
      doc = scenes_.readPrefab(name);
    } catch (const std::exception& e) {
      fail(where, e.what());
    }
    // Instance 9 of a scene reads its prefab with prefix "9/"; an instance 4 inside that prefab
    // gets "9/4/". Two instances of one prefab thus keep their objects apart.
    const std::string inner = prefix + *id + "/";
    const std::size_t first = plans.size();
    // The label grows with each level, so a message names the whole chain of prefabs that led to
    // the fault.
    Parser nested(scenes_, fmt::format("{} (prefab \"{}\")", label_, name));
    nested.document(doc, inner, depth + 1, nullptr);
    if (nested.plans.empty()) fail(where, "the prefab has no objects");
    for (auto& s : nested.plans) plans.push_back(std::move(s));
    // The prefab's root is its first object without a parent; it takes the instance's id.
    ObjectDefinition* root = nullptr;
    for (std::size_t i = first; i < plans.size(); ++i)
      if (!plans[i].parent) {
        // The pointer into plans stays valid because nothing below adds to the vector; an append
        // here could move its elements.
        root = &plans[i];
        break;
      }
    if (!root) fail(where, "the prefab has no root object");
    // For instance 9 with a root "Body", the id becomes "9" and "9/Body" lives on as an alias, so
    // overrides written with the local id still find the root.
    root->aliases.push_back(root->id);
    root->id = prefix + *id;
    // Children that named the root by its old id must follow it to the new one. back() is the id
    // just replaced, even if the root already carried aliases from a prefab nested deeper.
    for (std::size_t i = first; i < plans.size(); ++i)
      if (plans[i].parent && *plans[i].parent == root->aliases.back()) plans[i].parent = root->id;
    root->where = fmt::format("object {} \"{}\"", root->id, root->name);
    // Runs with the outer prefix, since the instance's "parent" names an object of the instancing
    // document, not of the prefab.
    header(j, *root, prefix);
    // Comes after header(), so an override of the root's name wins over the "name" of the instance
    // itself.
    if (j.contains("overrides")) applyPrefabOverrides(first, inner, j["overrides"], where, prefix);
  }

  // Overrides name prefab-local ids; their values are written in the instancing document, so their
  // references are read in `valuePrefix`.
  void applyPrefabOverrides(std::size_t first, const std::string& inner, const Json& overrides,
                            const std::string& where, const std::string& valuePrefix = {}) {
    if (!overrides.is_object()) fail(where, "\"overrides\" must be an object");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string target = inner + it.key();
      ObjectDefinition* plan = nullptr;
      // The search does not stop at a match, so if several objects answer to the target the last
      // one is used.
      for (std::size_t i = first; i < plans.size(); ++i)
        if (plans[i].id == target || std::find(plans[i].aliases.begin(), plans[i].aliases.end(), target) != plans[i].aliases.end())
          plan = &plans[i];
      if (!plan) fail(where, fmt::format("\"overrides\" names {}, which is not an object of the prefab", it.key()));
      if (!it.value().is_object()) fail(plan->where, "an override must be an object");
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        const std::string& key = f.key();
        // Keys outside this list are taken as component types; "parent" or "persistent" therefore
        // ends in the missing component error unless a component has that type name.
        if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
            key == "rotation" || key == "scale") {
          // Wrapping the single key in an object reuses the checks of header(), which leaves the
          // values of absent keys alone.
          header(Json{{key, f.value()}}, *plan, valuePrefix);
          continue;
        }
        // Finds the first component of that type, so an override does not reach a second one of
        // the same type on the object.
        auto c = std::find_if(plan->components.begin(), plan->components.end(),
                              [&](const ComponentDefinition& cs) { return cs.type == key; });
        if (c == plan->components.end()) fail(plan->where, fmt::format("override of missing component {}", key));
        if (!f.value().is_object()) fail(plan->where, fmt::format("component {}: an override must be an object", key));
        Json fields = f.value();
        if (fields.contains("enabled")) {
          if (!fields["enabled"].is_boolean()) fail(plan->where, fmt::format("component {}: \"enabled\" must be true or false", key));
          c->enabled = fields["enabled"].get<bool>();
          fields.erase("enabled");
        }
        // Added as a new layer rather than merged, because the two sets of fields read references
        // differently: in an override on instance 9 of a scene, 7 means object "7", while in the
        // prefab's own layer it means "9/7".
        c->layers.push_back({std::move(fields), valuePrefix});
      }
    }
  }

  const SceneManager& scenes_;
  std::string label_;
};

}  // namespace

void SceneDefinition::fail(const std::string& where, const std::string& why) const {
  throw SceneError(where.empty() ? fmt::format("{}: {}", label, why) : fmt::format("{}: {}: {}", label, where, why));
}

// Takes the document by value because the parser empties its component entries as it goes; a
// caller that still needs its document passes a copy.
SceneDefinition SceneLoader::read(nlohmann::json document, const std::string& label, const SceneManager& scenes) {
  Parser parser(scenes, label);
  parser.document(document, "", 0, nullptr);
  SceneDefinition definition;
  definition.label = label;
  definition.objects = std::move(parser.plans);
  return definition;
}

}  // namespace platform
