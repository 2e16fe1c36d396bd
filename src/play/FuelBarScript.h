// The fuel bar of the HUD, kept for the level scenes that carry it; the game has no fuel, so the bar
// is never set or read.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Image;
}

namespace play {

/// On the HUD's fuel bar; holds no behaviour.
class FuelBarScript : public platform::Component {
public:
  static void reflect(platform::TypeBuilder<FuelBarScript>& t);

private:
  /// The bar's image; nothing sets or reads it.
  platform::Ref<platform::Image> fuelBar;
};

}  // namespace play
