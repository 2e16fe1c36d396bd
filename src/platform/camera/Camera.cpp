/*
 * Builds the view matrix from the object's transform and the projection from the public fields,
 * afresh on each call, so field changes need no notification. Out-of-range clip distances, aspect
 * and field of view are corrected in local copies, leaving the fields as set.
 */
#include "platform/camera/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"

namespace platform {

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is left out: a scaled camera object still films the world at its true size.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float n = std::max(nearClip, 1e-4f);
  // Keeps the depth range from being empty, which would divide by zero: with both clips at 0, n is
  // 0.0001 and f 0.0011.
  const float f = std::max(farClip, n + 1e-3f);
  const float a = aspect > 0 ? aspect : 1.0f;
  if (projection == Projection::Orthographic) {
    const float h = orthographicSize;
    // Size 5 at aspect 2 shows x from -10 to 10 and y from -5 to 5.
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
  return glm::perspectiveLH_NO(fov, a, n, f);
}

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("projection", &Camera::projection)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("viewportRect", &Camera::viewportRect);
}

}  // namespace platform
