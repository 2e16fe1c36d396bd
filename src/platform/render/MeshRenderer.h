// Draws one simple mesh at its object's transform: a built-in shape or a Wavefront OBJ file from
// content/meshes, in a colour (which an OBJ's painted faces take and its other faces leave alone),
// optionally textured with a PNG whose offset can scroll.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class MeshRenderer : public Component {
public:
  /// The built-in shapes, each of unit size about the origin (box 1 x 1 x 1, cylinder and capsule
  /// 1 wide and 2 tall along Y, sphere 1 across), a terrain strip, or an OBJ file.
  enum class Shape : int { Box = 0, Cylinder = 1, Sphere = 2, Capsule = 3, TerrainStrip = 4, Obj = 5 };

  Shape shape = Shape::Box;
  /// OBJ file name in content/meshes (with or without ".obj"), for `Shape::Obj`.
  std::string mesh;
  /// Terrain strip: the ground's heights at equal steps along +Z, from the object's origin. When
  /// empty, the strip draws the HeightField on its object (and its spacing and width).
  std::vector<float> heights;
  /// Terrain strip: distance between two heights along Z, and the strip's width along X.
  float step = 1.0f;
  float width = 10.0f;
  /// Terrain strip: how far below each height the strip's front face reaches.
  float thickness = 2.0f;
  /// Terrain strip: the colour of its two long sides (the earth under the surface), darkening
  /// towards their foot; alpha 0: the sides take `color` like the top.
  Color sideColor{0, 0, 0, 0};

  /// The terrain strip's heights, step and width in use: this renderer's own, or its object's HeightField's.
  struct Strip {
    const std::vector<float>& heights;
    float step;
    float width;
  };
  Strip strip() const;

  Color color{1, 1, 1, 1};
  /// PNG in content/textures (without ".png"); empty: the plain colour.
  std::string texture;
  /// Added to the texture coordinates (change it each frame to scroll a road or a river).
  Vec2 textureOffset{0, 0};
  /// Repeats of the texture across the mesh.
  Vec2 textureScale{1, 1};
  /// Whether the mesh darkens the ground behind it when shadows are on.
  bool castShadows = true;
  /// How much the mesh glows in its own colour whatever the light, 0 to 1: markers and signs that
  /// must read from the shaded side too.
  float emission = 0.0f;

  static void reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace platform
