// The environment keeper: keeps one environment object (sky, lights, ambience) alive across scene
// changes; every later copy that a scene brings removes itself when it starts.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// On a root object, so that the whole environment object persists.
class Env : public platform::Component {
public:
  struct Statics {
    /// The one surviving environment keeper; empty until the first one starts.
    platform::Ref<Env> instance;
  };
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// When the scene starts it: a living `instance` other than this one destroys this object;
  /// otherwise this becomes `instance` and its object survives scene loads.
  void onStart() override;

  static void reflect(platform::TypeBuilder<Env>& t);
};

}  // namespace props
