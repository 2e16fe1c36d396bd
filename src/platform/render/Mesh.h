// Triangle meshes on the CPU: the built-in shapes of MeshRenderer and a reader for Wavefront OBJ
// files with their MTL colours. The renderer uploads them once; tests can check them without a GPU.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Math.h"

namespace platform {

/// One vertex: position, normal, texture coordinate and colour. The colour's alpha says how much of
/// the renderer's colour the vertex takes (1: all of it, as painted bodywork does; 0: none, as glass
/// and tyres keep theirs); `glow` 1 is lit from inside and ignores the sun (lamps, lit windows).
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Color color{1, 1, 1, 1};
  float glow = 0;
};

/// An indexed triangle list. Plain data. A triangle's corners run counter-clockwise seen from the
/// side its face looks out of (the right-hand rule gives its outward normal).
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  /// How many of `indices`, from the first, are the triangles of closed shells whose faces look
  /// out: nothing sees the back of them, so a renderer may leave out those turned away from the
  /// camera. The rest (a flat strip, a lone panel) can be seen from behind. Every mesh made or read
  /// here is sorted so (see `sortClosedFirst`).
  std::size_t closedIndices = 0;

  /// A 1 x 1 x 1 box about the origin.
  static Mesh box();
  /// A cylinder 1 across and 2 tall along Y about the origin, with `segments` sides.
  static Mesh cylinder(int segments = 24);
  /// A sphere 1 across about the origin.
  static Mesh sphere(int segments = 24, int rings = 16);
  /// A capsule 1 across and 2 tall along Y (a cylinder with half-sphere ends).
  static Mesh capsule(int segments = 24, int rings = 8);
  /// A ground strip along +Z: `heights` at every `step` from Z = 0, `width` across X (centred), its
  /// top textured along the strip, and with a `thickness` the sides, ends and underside of the slab
  /// down to that far below the surface. Fewer than two heights give an empty mesh. With a `side`
  /// colour of alpha above 0 the two long sides are that colour (earth under the grass), darkening
  /// towards their foot, instead of the renderer's.
  static Mesh terrainStrip(const std::vector<float>& heights, float step, float width, float thickness,
                           const Color& side = Color(0));
  /// Reads an OBJ file (v, vt, vn and f lines; polygons are fanned into triangles; negative indices
  /// count from the end). The game's models are closed shells with flat details laid on them, their
  /// polygons counter-clockwise seen from outside, as scripts/make-meshes writes them. Missing
  /// normals are computed per face, so a file without them is flat-shaded. `mtllib` names an MTL
  /// file beside the OBJ, whose `newmtl`, `Kd` and `illum` lines give colours: faces after
  /// `usemtl NAME` take NAME's diffuse colour, glow when it has `illum 0`, and take the renderer's
  /// colour only when NAME is "paint" (faces before any `usemtl` are painted white). Nullopt, with `error` set, when the file or its MTL cannot be read, the MTL is
  /// not a plain file name, a face names a vertex that does not exist or `usemtl` names a material
  /// the MTL does not have.
  static std::optional<Mesh> readObj(const std::filesystem::path& file, std::string& error);

  /// Puts the triangles of closed shells that face out first, and counts them in `closedIndices`:
  /// a triangle is in a closed shell when a neighbour runs each of its edges the other way (by
  /// where the corners are), and the shell faces out when it encloses a positive volume.
  void sortClosedFirst();

  /// Smallest and largest vertex positions (zero for an empty mesh).
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
};

}  // namespace platform
