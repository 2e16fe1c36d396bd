// Editor-bound events: an ordered list of bindings {target object, component type, operation,
// optional argument} that the level designer sets in the scene. Button click lists are Events too.
#pragma once

#include <string>
#include <vector>

#include "platform/Arg.h"
#include "platform/FieldCodec.h"
#include "platform/Handle.h"

namespace platform {

class Object;

/// One binding of an event. `type` "Object" binds the object itself: its operation "SetActive"
/// takes a bool.
struct EventBinding {
  Ref<Object> target;
  std::string type;
  std::string operation;
  Arg arg;
};

/// A parameterless event whose callbacks are bound in scene data.
class Event {
public:
  std::vector<EventBinding> bindings;

  /// Calls every binding in list order, skipping one whose target is gone. A binding to a type the
  /// target does not carry is skipped with a log line. Bindings added during the call wait for the
  /// next invoke.
  void invoke() const;
  bool empty() const { return bindings.empty(); }
};

/// Events are arrays of {"target": ref, "type": T, "op": OPERATION, "arg": value}, where an object
/// argument is written {"ref": id}. Every binding is checked against the registry when read.
template <>
struct Codec<Event> {
  static Json write(const Event& e, FieldContext& c);
  static bool read(Event& e, const Json& j, FieldContext& c, std::string& error);
};

}  // namespace platform
