// The hit-point label of the HUD: it finds the text on its own object when the scene starts it. The
// hit points themselves are written by the vehicles' health code, not through this component.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Text;
}

namespace play {

/// On the HUD's hit-point label; the text is its object's, not owned here.
class HPScript : public platform::Component {
public:
  /// When the scene starts it: looks up the text component of its own object (none if absent).
  void onStart() override;

  static void reflect(platform::TypeBuilder<HPScript>& t);

private:
  /// The text of this object, found at start; never written.
  platform::Ref<platform::Text> HP;
};

}  // namespace play
