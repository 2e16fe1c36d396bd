// A camera that films the world: projection, clear colour, drawing order, the layers it sees and
// the part of the window it fills (the radar's camera sits in a corner over the main one).
#pragma once

#include "platform/base/Color.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Camera : public Component {
public:
  enum class Projection : int { Perspective = 0, Orthographic = 1 };
  /// What the camera clears before it draws: the colour and depth, the depth only, nothing, or the
  /// depth with the scene's Sky painted behind (the background colour when the scene has none).
  enum class ClearFlags : int { SolidColor = 0, DepthOnly = 1, Nothing = 2, Sky = 3 };

  Projection projection = Projection::Perspective;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  /// Half the visible height in world units (orthographic).
  float orthographicSize = 5.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Cameras draw in rising depth; a later one draws over an earlier one.
  float depth = 0.0f;
  /// Bit n set: objects on layer n are drawn. -1 (every bit): all layers.
  int cullingMask = -1;
  /// The part of the window filled, as fractions: x, y (from the bottom left), width, height.
  Color viewportRect{0.0f, 0.0f, 1.0f, 1.0f};

  /// Whether objects on `layer` are drawn by this camera.
  bool sees(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u; }
  /// World to view matrix: the camera looks along its +Z with +Y up (left-handed, as the world is).
  glm::mat4 viewMatrix() const;
  /// View to clip matrix for a viewport of `aspect` = width / height.
  glm::mat4 projectionMatrix(float aspect) const;

  static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace platform
