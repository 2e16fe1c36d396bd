// A scene, prefab or copy as plain data: what the loader reads from a document and the engine turns
// into live objects in one commit. Nothing here touches the engine, so a definition can be read,
// checked and kept without making a single object.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Math.h"

namespace platform {

/// A scene, prefab or copy that could not be read or made; the message names the file, object and field.
class SceneError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Field values of one component from one document. A prefab instance's overrides add a layer on top
/// of the prefab's own; later layers win.
struct FieldLayer {
  nlohmann::json fields;  // field name -> value, as written
  std::string prefix;     // the id namespace its references are read in
};

struct ComponentDefinition {
  std::string type;  // a registered type name; checked when the engine makes it
  bool enabled = true;
  std::vector<FieldLayer> layers;
};

struct ObjectDefinition {
  std::string id;
  std::vector<std::string> aliases;  // further ids naming this object (a prefab root's local id)
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool persistent = false;
  std::optional<std::string> parent;  // the id of the parent in the same definition
  Vec3 position{0, 0, 0};             // local to the parent
  Vec3 rotation{0, 0, 0};             // local Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDefinition> components;
  std::string where;  // "object 3 \"Car\"" for messages
};

/// Objects in document order; references between them name ids.
struct SceneDefinition {
  /// What messages call it ("scenes/1.json", "copy of \"Car\"").
  std::string label;
  std::vector<ObjectDefinition> objects;

  /// Throws a SceneError naming this definition, `where` in it and `why`.
  [[noreturn]] void fail(const std::string& where, const std::string& why) const;
};

/// The key under which a copy writes a reference to a live object outside it: {"$handle": [slot, gen]}.
inline constexpr const char* liveHandleKey = "$handle";

}  // namespace platform
