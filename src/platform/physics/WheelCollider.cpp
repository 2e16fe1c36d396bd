#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// Beyond full compression the tyre bottoms out on a much stiffer stop.
constexpr float bumpStopFactor = 10.0f;
// Rolling resistance: a small share of the load against the rolling.
constexpr float rollingResistance = 0.015f;
}  // namespace

void WheelCollider::onEnable() { engine().service<PhysicsWorld>().addWheel(*this); }

void WheelCollider::onDisable() {
  engine().service<PhysicsWorld>().removeWheel(*this);
  grounded_ = false;
}

bool WheelCollider::probe(PhysicsWorld& world, Rigidbody& body) {
  const Transform& t = transform();
  // The ray starts a wheel radius above the rest point, so a wheel pushed into the ground by a
  // hard landing still finds it (and the bump stop pushes back).
  const float lift = std::max(0.0f, radius);
  const Vec3 origin = t.transformPoint(center) + t.up() * lift;
  const Vec3 down = -t.up();
  const float reach = std::max(0.0f, suspensionDistance) + std::max(0.0f, radius) + lift;
  const auto hit = world.raycast(origin, down, reach, world.layersCollidingWith(body.object().layer()), false, &body);
  if (!hit) return false;
  hit_.point = hit->point;
  hit_.normal = hit->normal;
  hit_.object = hit->object;
  hitDistance_ = hit->distance - lift;
  return true;
}

void WheelCollider::simulate(PhysicsWorld& world, Rigidbody& body, float dt, int groundedWheels) {
  grounded_ = probe(world, body);
  if (!grounded_) {
    compression_ = 0.0f;
    hit_.force = 0.0f;
    hit_.forwardSpeed = 0.0f;
    hit_.object.reset();
    // A driven wheel in the air spins up a little, a braked one stops.
    if (brakeTorque > 0) rpm_ = 0.0f;
    return;
  }
  const Transform& t = transform();
  const Vec3 up = t.up();
  const float travelMax = std::max(0.0f, suspensionDistance);
  const float r = std::max(0.01f, radius);
  const float overshoot = std::max(0.0f, r - hitDistance_);  // the ray's start is below ground
  compression_ = std::clamp(travelMax + r - hitDistance_, 0.0f, travelMax);

  const Vec3 v = world.velocityAt(body, hit_.point);
  const float closing = glm::dot(v, up);  // negative while the suspension compresses
  float load = spring * compression_ + spring * bumpStopFactor * overshoot - damper * closing;
  load = std::max(0.0f, load);
  hit_.force = load;

  // The tyre's directions on the ground plane.
  const Vec3 n = hit_.normal;
  Vec3 fwd = glm::angleAxis(glm::radians(steerAngle), up) * t.forward();
  fwd -= n * glm::dot(fwd, n);
  if (glm::dot(fwd, fwd) < 1e-8f) fwd = t.forward();
  fwd = glm::normalize(fwd);
  Vec3 side = glm::cross(n, fwd);
  side = glm::dot(side, side) > 1e-8f ? glm::normalize(side) : t.right();
  const float vf = glm::dot(v, fwd);
  const float vs = glm::dot(v, side);
  hit_.forwardSpeed = vf;
  rpm_ = vf / (2.0f * glm::pi<float>() * r) * 60.0f;

  // The share of the body this wheel carries: what its forces must stop within one step.
  const float share = world.massOf(body) / static_cast<float>(std::max(1, groundedWheels));
  const float stopping = share * std::abs(vf) / dt;
  float longitudinal = motorTorque / r;
  const float brake = std::min(std::max(0.0f, brakeTorque) / r + rollingResistance * load, stopping);
  longitudinal -= vf > 0 ? brake : vf < 0 ? -brake : 0.0f;
  const float grip = std::max(0.0f, forwardFriction) * load;
  longitudinal = std::clamp(longitudinal, -grip, grip);
  float lateral = -vs * share / dt;
  const float sideGrip = std::max(0.0f, sidewaysFriction) * load;
  lateral = std::clamp(lateral, -sideGrip, sideGrip);

  world.applyForceAt(body, up * load + fwd * longitudinal + side * lateral, hit_.point);
}

void WheelCollider::reflect(TypeBuilder<WheelCollider>& t) {
  t.field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("spring", &WheelCollider::spring)
      .field("damper", &WheelCollider::damper)
      .field("center", &WheelCollider::center)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle)
      .readOnly("grounded", &WheelCollider::grounded_)
      .readOnly("compression", &WheelCollider::compression_)
      .readOnly("rpm", &WheelCollider::rpm_);
}

}  // namespace platform
