// Editor-bound events: an ordered list of bindings {target object, component type, operation,
// optional argument} that the level designer sets in the scene. Button click lists are Events too.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Arg.h"
#include "platform/core/FieldCodec.h"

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

/// An event whose callbacks are bound in scene data; each binding passes its own fixed argument
/// unless the caller supplies one. A binding names an operation of its component, or else one of
/// its named sequences, which the call starts (the scene starting a sequence by name).
class Event {
public:
  std::vector<EventBinding> bindings;

  /// Calls every binding in list order, skipping one whose target is gone. A binding to a type the
  /// target does not carry, or whose argument does not fit its operation (one left out for the
  /// caller to give), is skipped with a log line. Bindings added during the call wait for the next
  /// invoke.
  void invoke() const;
  /// The same call, with `arg` passed to every binding in place of its own argument (a value the
  /// caller has only now, such as a control's new position). A binding whose operation cannot take
  /// `arg` is skipped with a log line.
  void invoke(const Arg& arg) const;
  bool empty() const { return bindings.empty(); }

private:
  void call(const Arg* override) const;
};

/// Events are arrays of {"target": ref, "type": T, "op": OPERATION, "arg": value}, where an object
/// argument is written {"ref": id}. Every binding is checked against the registry when read; "arg"
/// may be left out for an operation that takes one, which is then given by `invoke(arg)`.
template <>
struct Codec<Event> {
  static Json write(const Event& e, FieldContext& c);
  static bool read(Event& e, const Json& j, FieldContext& c, std::string& error);
};

}  // namespace platform
