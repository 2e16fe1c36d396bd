// Puts an animator's layers into their states each time its object is shown: menu characters,
// HUD pulses and world props that must be in a known pose whenever they appear.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Animator;
}  // namespace platform

namespace props {

/// Drives an animator it does not own: its own object's, or the one the designer points it at.
class PlayAnimationScript : public platform::Component {
public:
  /// The animator to drive. Editor-set; replaced by the object's own animator when it has one.
  platform::Ref<platform::Animator> animator;
  /// Element k names the state for animator layer k; an empty name stands for the layer's "Null"
  /// state. Editor-set.
  std::vector<std::string> stateNames;

  /// Cross-fades the animator's layers to `stateNames` (see the list version).
  void PlayAnims();
  /// For each k from 0 up, cross-fades layer k of `animator` to `stateAnims[k]` ("Null" for an
  /// empty name) over a tenth of that state's length. Unknown states and layers are the animator's
  /// to refuse. Nothing without an animator.
  void PlayAnims(const std::vector<std::string>& stateAnims);

  /// Each enabling: takes the object's own animator when it has one, then `PlayAnims()` if there
  /// is an animator at all.
  void onEnable() override;

  static void reflect(platform::TypeBuilder<PlayAnimationScript>& t);
};

}  // namespace props
