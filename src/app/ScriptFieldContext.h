// How the automation driver reads and writes references in field values: a reference prints as a
// description of its object, and is read from a TARGET string or null.
#pragma once

#include "platform/core/FieldCodec.h"

namespace platform {
class Engine;
}

namespace app {

class TargetResolver;

/// The driver's FieldContext, used for `get`, `set`, `static` and object arguments of `call`.
///
/// An object prints as {"name", "tag", "active", "activeInHierarchy", "position"} plus
/// "interactable" when it carries a Button, "text" when it carries a Text and "fill" when it carries
/// an Image; a component prints as its object plus its "enabled" flag; a missing, destroyed or
/// condemned (destruction requested) reference prints as null.
class ScriptFieldContext final : public platform::FieldContext {
public:
  /// `engine` and `targets` must outlive the context.
  ScriptFieldContext(platform::Engine& engine, const TargetResolver& targets) : engine_(engine), targets_(targets) {}

  /// Accepts JSON null (no object) or a string holding a TARGET.
  bool readRef(const platform::Json& value, platform::Object*& out, std::string& error) override;
  /// The object's description, or null.
  platform::Json writeRef(const platform::Object* target) override;
  /// The description of the component's object plus "enabled", or null.
  platform::Json writeRef(const platform::Component* target) override;
  /// The engine's registry (for event bindings set through `set`).
  const platform::TypeRegistry* types() const override;

private:
  platform::Engine& engine_;
  const TargetResolver& targets_;
};

}  // namespace app
