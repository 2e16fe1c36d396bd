// The current-level holder: it survives scene changes and carries the number of the level the menu
// started into the level scene. The first holder made is kept; every later copy a scene brings
// destroys itself.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace play {

/// One per process, on a persistent object it owns no more than any component does.
class LevelContainer : public platform::Component {
public:
  /// Process statics: they live as long as the engine.
  struct Statics {
    /// The one surviving holder; none until the first holder is created.
    platform::Ref<LevelContainer> instance;
  };
  /// The statics of `engine`'s process.
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  /// The number of the level last started from the level grid; 0 until then. The menu writes it.
  int currentLevel = 0;

  /// When created: the first holder becomes `instance` and survives scene loads; a later one
  /// destroys its own object and copies nothing.
  void onCreate() override;

  static void reflect(platform::TypeBuilder<LevelContainer>& t);
};

}  // namespace play
