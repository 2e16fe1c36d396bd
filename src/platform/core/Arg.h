// The one optional argument that an operation, a named sequence or an event binding passes.
#pragma once

#include <string>
#include <variant>

#include "platform/base/Handle.h"

namespace platform {

class Object;

/// Kinds of argument an operation can take; `None` for a parameterless one.
enum class ArgKind { None, Int, Float, String, Bool, Object };

/// An argument value; `std::monostate` means none was given.
using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;

/// The kind of value an Arg holds.
inline ArgKind argKindOf(const Arg& a) {
  switch (a.index()) {
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::String;
    case 4: return ArgKind::Bool;
    case 5: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

const char* argKindName(ArgKind kind);

}  // namespace platform
