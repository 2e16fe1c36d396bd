#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace platform {

ColliderShape::ColliderShape() = default;
ColliderShape::ColliderShape(ColliderShape&&) noexcept = default;
ColliderShape& ColliderShape::operator=(ColliderShape&&) noexcept = default;
// The shape points into the mesh, so it goes first.
ColliderShape::~ColliderShape() { shape.reset(); }

void Collider::onEnable() { engine().service<PhysicsWorld>().addCollider(*this); }
void Collider::onDisable() { engine().service<PhysicsWorld>().removeCollider(*this); }

namespace {
Vec3 absScale(const Vec3& s) { return Vec3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }
}  // namespace

ColliderShape BoxCollider::makeShape(const Vec3& scale) const {
  // Bullet takes half extents: a size of 2 at scale -3 gives 3.
  const Vec3 half = absScale(size * scale) * 0.5f;
  ColliderShape out;
  out.shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  return out;
}

ColliderShape SphereCollider::makeShape(const Vec3& scale) const {
  const Vec3 s = absScale(scale);
  ColliderShape out;
  // A sphere can't stretch, so the largest axis sets its size: radius 0.5 at scale (1, 2, -3)
  // becomes 1.5.
  out.shape = std::make_unique<btSphereShape>(std::abs(radius) * std::max({s.x, s.y, s.z}));
  return out;
}

ColliderShape CapsuleCollider::makeShape(const Vec3& scale) const {
  const Vec3 s = absScale(scale);
  const int axis = direction == 0 || direction == 2 ? direction : 1;
  // The radius scales with the larger of the two cross axes, the length with the capsule's axis.
  const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float r = std::abs(radius) * across;
  const float length = std::abs(height) * s[axis];
  // Bullet's capsule length leaves out the two round caps. Radius 0.5 and height 2 leave a
  // straight part of 1; height 0.8 would give -0.2 and is held at 0.
  const float straight = std::max(0.0f, length - 2 * r);
  ColliderShape out;
  if (axis == 0)
    out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
  else if (axis == 2)
    out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
  else
    out.shape = std::make_unique<btCapsuleShape>(r, straight);
  return out;
}

TerrainCollider::Profile TerrainCollider::profile() const {
  // The collider's own data wins: a single entry in either list keeps the `HeightField` from being
  // used. `startZ` comes from the collider in both cases.
  if (heights.empty() && points.empty())
    if (const HeightField* field = HeightField::on(*this)) return {field->heights, field->spacing, field->width};
  return {heights, spacing, width};
}

void TerrainCollider::shapeKey(std::vector<float>& out) const {
  const auto [heights, spacing, width] = profile();
  // The two counts keep the lists apart: three heights and one point would otherwise add the same
  // three numbers.
  out.insert(out.end(), {spacing, startZ, width, static_cast<float>(heights.size()), static_cast<float>(points.size())});
  out.insert(out.end(), heights.begin(), heights.end());
  for (const Vec3& p : points) out.insert(out.end(), {p.x, p.y, p.z});
}

bool TerrainCollider::shapeKeyIs(const std::vector<float>& key, std::vector<float>&) const {
  const auto [heights, spacing, width] = profile();
  const float head[] = {spacing, startZ, width, static_cast<float>(heights.size()), static_cast<float>(points.size())};
  constexpr std::size_t headSize = std::size(head);
  if (key.size() != headSize + heights.size() + 3 * points.size()) return false;
  if (!std::equal(std::begin(head), std::end(head), key.begin())) return false;
  // Asked at every physics step, of a profile of a thousand heights or more: the floats are compared
  // as bytes, which a NaN height does not defeat either (a NaN never equals itself).
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  const float* at = key.data() + headSize;
  if (!heights.empty() && std::memcmp(heights.data(), at, heights.size() * sizeof(float)) != 0) return false;
  at += heights.size();
  return points.empty() || std::memcmp(points.data(), at, points.size() * sizeof(Vec3)) == 0;
}

float TerrainCollider::heightAt(float z) const {
  const auto [heights, spacing, width] = profile();
  if (heights.empty()) return 0.0f;
  if (heights.size() == 1 || spacing <= 0) return heights.front();
  const float u = (z - startZ) / spacing;
  if (u <= 0) return heights.front();
  const auto last = static_cast<float>(heights.size() - 1);
  // Beyond this test `i + 1` is a valid index. With `startZ` 10 and spacing 2, z = 13 gives u =
  // 1.5, halfway between heights 1 and 2.
  if (u >= last) return heights.back();
  const auto i = static_cast<std::size_t>(u);
  const float f = u - static_cast<float>(i);
  return heights[i] + (heights[i + 1] - heights[i]) * f;
}

ColliderShape TerrainCollider::makeShape(const Vec3& scale) const {
  ColliderShape out;
  auto mesh = std::make_unique<btTriangleMesh>();
  auto at = [&](float x, float y, float z) { return btVector3(x * scale.x, y * scale.y, z * scale.z); };
  const auto [heights, spacing, width] = profile();
  // Points take precedence over heights; one or two left over after the last full triangle are
  // dropped.
  if (!points.empty()) {
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
      mesh->addTriangle(at(points[i].x, points[i].y, points[i].z), at(points[i + 1].x, points[i + 1].y, points[i + 1].z),
                        at(points[i + 2].x, points[i + 2].y, points[i + 2].z));
  } else if (heights.size() >= 2 && spacing > 0) {
    const float x0 = -width * 0.5f, x1 = width * 0.5f;
    for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
      const float z0 = startZ + spacing * static_cast<float>(i), z1 = z0 + spacing;
      const btVector3 a = at(x0, heights[i], z0), b = at(x1, heights[i], z0);
      const btVector3 c = at(x0, heights[i + 1], z1), d = at(x1, heights[i + 1], z1);
      // Both triangles of a strip wind the same way, facing +Y when the scale is positive.
      mesh->addTriangle(a, c, b);
      mesh->addTriangle(b, c, d);
    }
  }
  if (mesh->getNumTriangles() == 0) return out;  // no ground: no shape
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The shape holds a plain pointer to the mesh; moving the owner leaves the mesh at the same
  // address.
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace platform
