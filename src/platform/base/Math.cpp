#include "platform/base/Math.h"

#include <cmath>

namespace platform {

Quat quatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod of a tiny negative number can round up to exactly 360.
  if (d >= 360.0f) d = 0.0f;
  return d;
}

Vec3 eulerFromQuat(const Quat& q) {
  // For R = Ry * Rx * Rz: m[2][1] (row 1, column 2) = -sin(x). Worked in double: near +-90 degrees
  // Y and Z come from entries scaled by cos(x), and float rounding there would be magnified.
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  const double sx = -m[2][1];
  // cos(x) from the two entries it scales, which is exact where asin(sx) is not.
  const double cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const double x = std::atan2(sx, cx);
  double y, z;
  if (cx > 1e-9) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: looking straight up or down, Y and Z turn about the same axis; put it all in Y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0;
  }
  return Vec3(wrapDegrees(static_cast<float>(glm::degrees(x))), wrapDegrees(static_cast<float>(glm::degrees(y))),
              wrapDegrees(static_cast<float>(glm::degrees(z))));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward is parallel to up: any right axis will do; keep one that is stable.
    r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace platform
