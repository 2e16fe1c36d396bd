// Triangle meshes on the CPU: the built-in shapes of MeshRenderer and a reader for Wavefront OBJ
// files. The renderer uploads them once; tests can check them without a GPU.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace platform {

/// One vertex: position, normal and texture coordinate.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// An indexed triangle list. Plain data.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;

  /// A 1 x 1 x 1 box about the origin.
  static Mesh box();
  /// A cylinder 1 across and 2 tall along Y about the origin, with `segments` sides.
  static Mesh cylinder(int segments = 24);
  /// A sphere 1 across about the origin.
  static Mesh sphere(int segments = 24, int rings = 16);
  /// A capsule 1 across and 2 tall along Y (a cylinder with half-sphere ends).
  static Mesh capsule(int segments = 24, int rings = 8);
  /// A ground strip along +Z: `heights` at every `step` from Z = 0, `width` across X (centred), its
  /// top textured along the strip and a front face down to `thickness` below the surface.
  /// Fewer than two heights give an empty mesh.
  static Mesh terrainStrip(const std::vector<float>& heights, float step, float width, float thickness);
  /// Reads an OBJ file (v, vt, vn and f lines; polygons are fanned into triangles; negative indices
  /// count from the end). Missing normals are computed per face. Nullopt, with `error` set, when the
  /// file cannot be read or a face names a vertex that does not exist.
  static std::optional<Mesh> readObj(const std::filesystem::path& file, std::string& error);

  /// Smallest and largest vertex positions (zero for an empty mesh).
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
};

}  // namespace platform
