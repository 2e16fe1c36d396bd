// Finds the object a script TARGET names: a path from a scene root ("Canvas/PausePanel/Resume"),
// "@Type" / "@Type[N]" for the first / N-th component of a type on an active object, or "#Name"
// for the first object of that name, active or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Component;
class Engine;
class Object;
struct TypeInfo;
}  // namespace platform

namespace app {

/// What a TARGET names: an object and, for "@Type[N]", the component that was counted.
struct Target {
  platform::Object* object = nullptr;
  platform::Component* component = nullptr;
};

/// Resolves TARGET words against the live objects of one engine, at the moment of the call.
/// Objects whose destruction has been requested count as gone.
class TargetResolver {
public:
  /// `engine` must outlive the resolver.
  explicit TargetResolver(platform::Engine& engine) : engine_(engine) {}

  /// The object `text` names; nullopt with `error` set (a message that quotes `text`) when it is
  /// malformed or names nothing.
  std::optional<Target> resolve(std::string_view text, std::string& error) const;

  /// The component of `type` that a command on `target` acts on: the counted one of "@Type[N]" when
  /// it has that type, else the first of that type on the object; null when the object has none.
  static platform::Component* componentOf(const Target& target, const platform::TypeInfo& type);

private:
  std::optional<Target> byType(std::string_view text, std::string& error) const;
  std::optional<Target> byName(std::string_view text, std::string& error) const;
  std::optional<Target> byPath(std::string_view text, std::string& error) const;

  platform::Engine& engine_;
};

}  // namespace app
