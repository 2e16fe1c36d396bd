// Turns scene and prefab documents into objects. Loading is all or nothing: objects are first made
// "staged" (no hook runs, no lookup sees them); only when every object, component, field and
// reference has been read does the engine commit them.
//
// A document is {"objects": [ENTRY, ...]}. An ENTRY is either an object
//   {"id": 3, "name": "Car", "tag": "Player", "layer": 0 or "UI", "active": true, "parent": 1,
//    "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z], "persistent": false,
//    "components": [{"type": "Rigidbody", "enabled": true, "mass": 1200, "target": 7}, ...]}
// or a prefab instance
//   {"id": 9, "prefab": "Car", "name": ..., "parent": ..., "position": ..., (root overrides)
//    "overrides": {"LOCAL_ID": {"name": ..., "active": ..., "TYPE": {FIELD: VALUE}}}}
// whose objects get ids "9" (its root) and "9/LOCAL_ID". Positions and rotations are local to the
// parent; rotations are Euler degrees. Component references name object ids.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Engine;
class Object;

/// A scene, prefab or copy that could not be read; the message names the file, object and field.
class SceneError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Staged objects in document order, owned until the engine commits or discards them.
struct StagedObjects {
  std::vector<std::unique_ptr<Object>> objects;
  /// The objects without a parent in the document, in order.
  std::vector<Object*> roots;
};

class SceneLoader {
public:
  /// Reads `document` (labelled `label` in messages) into staged objects; throws SceneError, having
  /// discarded everything it made.
  static StagedObjects stage(Engine& engine, const nlohmann::json& document, const std::string& label);
  /// A document that copies `root` and its children: editor fields only; references inside the copy
  /// point into the copy, others at the live objects they name.
  static nlohmann::json copyOf(Object& root);
};

}  // namespace platform
