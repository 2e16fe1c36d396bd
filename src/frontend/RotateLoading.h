// The spinner of a loading overlay: turns its image a fixed step about its own z axis every frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

class RotateLoading : public platform::Component {
public:
  /// The step is `speed` / 75 degrees per frame (150 turns 2 degrees), whatever the frame's length.
  float speed = 0.0f;

  /// Each frame: turns the own object about its local z axis by `speed` / 75 degrees.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<RotateLoading>& t);
};

}  // namespace frontend
