// Vector and rotation types of the engine, and the conversions the game's data is written in.
// Coordinates: Y up, +Z forward, +X right; Euler angles in degrees, applied Z, then X, then Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

/// The rotation for Euler angles in degrees (roll about Z first, then pitch about X, then yaw about Y).
Quat quatFromEuler(const Vec3& degrees);

/// The Euler angles in degrees of a rotation, each read back in [0, 360).
Vec3 eulerFromQuat(const Quat& rotation);

/// The rotation whose forward axis (+Z) points along `forward` and whose up axis is as close to `up`
/// as that allows. A zero `forward` gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);

}  // namespace platform
