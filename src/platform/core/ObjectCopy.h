// A live object and its children written back as a scene document, so a copy is made by the same
// load path as a scene: editor fields only; references inside the copy point into the copy, others
// at the live objects they name.
#pragma once

#include <nlohmann/json.hpp>

namespace platform {

class Object;

/// The document that copies `root` and its children.
nlohmann::json copyDocument(Object& root);

}  // namespace platform
