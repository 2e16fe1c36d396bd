// Ground for the levels, as a triangle mesh. Either a height profile along Z for the side-on
// levels (`heights[i]` is the ground height at z = `startZ` + i * `spacing`, the strip `width` wide
// across X), or, when `points` is not empty, a triangle list (every three points one triangle).
// Terrain is static ground: on a dynamic Rigidbody it is left out of the body (and logged once).
// Without heights or points of its own it takes the profile of the HeightField on its object, which
// the ground's mesh draws too.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/terrain/HeightField.h"

namespace platform {

class TerrainCollider : public Collider {
public:
  /// Ground heights along Z, one per `spacing` from `startZ`; fewer than two heights make no ground.
  std::vector<float> heights;
  /// Distance between two heights along Z, and the Z of the first one (object axes).
  float spacing = 1.0f;
  float startZ = 0.0f;
  /// Width of the strip across X, centered on the object.
  float width = 20.0f;
  /// A triangle list in the object's own axes; used instead of the profile when not empty (a
  /// count that is not a multiple of three drops the last, incomplete triangle).
  std::vector<Vec3> points;

  ColliderShape makeShape(const Vec3& scale) const override;
  void shapeKey(std::vector<float>& out) const override;
  bool shapeKeyIs(const std::vector<float>& key, std::vector<float>& scratch) const override;
  bool movable() const override { return false; }

  /// The profile's height at `z` (object axes), interpolated; the end heights hold beyond the ends;
  /// 0 without a profile.
  float heightAt(float z) const;

  /// The height profile in use: this collider's own, or else its object's HeightField's.
  struct Profile {
    const std::vector<float>& heights;
    float spacing;
    float width;
  };
  Profile profile() const;

  static void reflect(TypeBuilder<TerrainCollider>& t) {
    reflectBase(t);
    t.field("heights", &TerrainCollider::heights)
        .field("spacing", &TerrainCollider::spacing)
        .field("startZ", &TerrainCollider::startZ)
        .field("width", &TerrainCollider::width)
        .field("points", &TerrainCollider::points);
  }
};

}  // namespace platform
