// Scrolls the main texture of its object's mesh with game time (a river, a conveyor, a road).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace props {

/// On an object with a mesh renderer, whose texture offset it owns while enabled.
class OffsetTexture : public platform::Component {
public:
  /// Horizontal scroll rate, texture widths per second. Editor-set.
  float offsetX = 0.0f;
  /// Vertical scroll rate, texture heights per second. Editor-set.
  float offsetY = 0.0f;

  /// Each frame: with t the scaled game time since start-up, sets the renderer's texture offset to
  /// (-`offsetX` t, -`offsetY` t), computed from t rather than accumulated. Without a renderer on
  /// the object nothing happens.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<OffsetTexture>& t);
};

}  // namespace props
