// Reads scene and prefab documents into definitions. Reading makes no object: a document with any
// fault is refused as a whole before the engine sees it.
//
// A document is {"objects": [ENTRY, ...]}. An ENTRY is either an object
//   {"id": 3, "name": "Car", "tag": "Player", "layer": 0 or "UI", "active": true, "parent": 1,
//    "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z], "persistent": false,
//    "components": [{"type": "Rigidbody", "enabled": true, "mass": 1200, "target": 7}, ...]}
// or a prefab instance
//   {"id": 9, "prefab": "Car", "name": ..., "parent": ..., "position": ..., (root overrides)
//    "overrides": {"LOCAL_ID": {"name": ..., "active": ..., "TYPE": {FIELD: VALUE}}}}
// whose objects get ids "9" (its root) and "9/LOCAL_ID". Ids may be numbers or names; prefabs name
// their objects so that overrides keep meaning the same object when the prefab changes. Positions
// and rotations are local to the parent; rotations are Euler degrees. Component references name
// object ids.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneDefinition.h"

namespace platform {

class SceneManager;

class SceneLoader {
public:
  /// Reads `document` (labelled `label` in messages), instancing prefabs from `scenes`' catalogue;
  /// throws SceneError.
  static SceneDefinition read(nlohmann::json document, const std::string& label, const SceneManager& scenes);
};

}  // namespace platform
