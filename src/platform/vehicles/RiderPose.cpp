/*
 * Eases the animator's lean into the hips and torso, turns the crank, and then solves each limb
 * with the law of cosines. The limbs come last because the earlier moves can carry their joints
 * and targets along. Hips, torso and crank are set from rest poses taken once, not from the
 * previous frame's pose, so errors do not build up.
 */
#include "platform/vehicles/RiderPose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

namespace {
constexpr float degrees = 57.29577951f;

Quat aboutX(float radians) { return glm::angleAxis(radians, Vec3(1, 0, 0)); }
}  // namespace

// Also called from onLateFrame when that runs first, so the body is not posed from the default
// rest values.
void RiderPose::onStart() {
  if (!animator) animator = object().getComponent<Animator>();
  if (Object* h = hips.get()) hipsRest_ = h->transform().localPosition();
  if (Object* t = torso.get()) torsoRest_ = t->transform().localRotation();
  if (Object* c = crank.get()) crankRest_ = c->transform().localRotation();
  rested_ = true;
}

void RiderPose::reach(const Limb& limb, const Vec3& target, const Transform* frame) {
  Object* upper = limb.upper.get();
  Object* lower = limb.lower.get();
  if (!upper || !lower) return;
  Object* parent = upper->parent();
  // Work in the upper bone's parent space, in its Y-Z plane (the rider's side view).
  const Vec3 joint = upper->transform().localPosition();
  const Vec3 local = parent ? parent->transform().inverseTransformPoint(target) : target;
  const float l1 = glm::length(lower->transform().localPosition());
  const float l2 = std::max(0.0f, limb.length);
  if (l1 <= 1e-4f) return;
  Vec2 d(local.y - joint.y, local.z - joint.z);  // (y, z)
  float dist = glm::length(d);
  // Bones of 0.45 and 0.4 reach from just over 0.05 to just under 0.85. The small margins keep the
  // limb from folding flat or locking straight, and keep the distance above zero for the division
  // below.
  const float lo = std::abs(l1 - l2) + 1e-4f, hi = l1 + l2 - 1e-4f;
  // A target on the joint itself gives no direction, so the limb points straight down.
  if (dist < 1e-5f) d = Vec2(-1, 0), dist = lo;
  const Vec2 dir = d / dist;
  dist = std::clamp(dist, lo, hi);
  // A bone hanging along -Y turned by `a` about X points along (y, z) = (-cos a, -sin a).
  const float towards = std::atan2(-dir.y, -dir.x);
  // This is the angle between the upper bone and the line to the target: with both bones and the
  // distance at 0.4 the cosine is 0.5, so 60 degrees.
  const float spread = std::acos(std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f));
  // Of the two ways to bend, the one whose middle joint lies on the asked-for side of the rider.
  const float first = towards + spread, second = towards - spread;
  auto ahead = [&](float angle) {
    const Vec3 knee = joint + l1 * Vec3(0, -std::cos(angle), -std::sin(angle));
    const Vec3 world = parent ? parent->transform().transformPoint(knee) : knee;
    return frame ? frame->inverseTransformPoint(world).z : world.z;
  };
  const bool firstAhead = ahead(first) > ahead(second);
  // The equality takes the first angle when it is ahead and ahead is wanted, and also when it is
  // behind and behind is wanted.
  const float a = firstAhead == limb.bendForward ? first : second;
  // The lower bone runs from the middle joint to the end; its turn is relative to the upper bone.
  const Vec2 knee = l1 * Vec2(-std::cos(a), -std::sin(a));
  const Vec2 toEnd = dir * dist - knee;
  const float b = std::atan2(-toEnd.y, -toEnd.x);
  // The lower bone inherits the upper bone's turn, so that turn is taken off again.
  const float inner = b - a;
  upper->transform().setLocalRotation(aboutX(a));
  lower->transform().setLocalRotation(aboutX(inner));
}

void RiderPose::onLateFrame() {
  if (!rested_) onStart();
  const float dt = static_cast<float>(engine().time().deltaTime());
  const Animator* a = animator.get();
  const float wanted = a ? std::clamp(a->GetFloat(leanParameter), -1.0f, 1.0f) : 0.0f;
  // At 60 frames per second a response of 10 closes a sixth of the gap each frame. The clamp keeps
  // a long frame from overshooting.
  lean_ += (wanted - lean_) * std::clamp(response * dt, 0.0f, 1.0f);
  if (Object* h = hips.get()) h->transform().setLocalPosition(hipsRest_ + Vec3(0, 0, lean_ * hipShift));
  if (Object* t = torso.get()) t->transform().setLocalRotation(torsoRest_ * aboutX(lean_ * leanAngle / degrees));
  if (Object* c = crank.get()) {
    if (a && a->GetFloat("pedal") > 0.0f) {
      // At 36 km/h a frame of 1/60 second covers 0.167 metres, which is 15 degrees of crank at the
      // default 90 per metre. Without pedalling the crank holds its angle.
      const float metres = a->GetFloat("speed") / 3.6f * dt;
      crankAngle_ = std::fmod(crankAngle_ + metres * crankDegreesPerMetre, 360.0f);
    }
    c->transform().setLocalRotation(crankRest_ * aboutX(crankAngle_ / degrees));
  }
  for (const Limb& limb : limbs)
    if (Object* t = limb.target.get()) reach(limb, t->transform().position(), &transform());
}

void RiderPose::reflect(TypeBuilder<RiderPose>& t) {
  t.field("animator", &RiderPose::animator)
      .field("leanParameter", &RiderPose::leanParameter)
      .field("hips", &RiderPose::hips)
      .field("torso", &RiderPose::torso)
      .field("crank", &RiderPose::crank)
      .field("limbs", &RiderPose::limbs)
      .field("hipShift", &RiderPose::hipShift)
      .field("leanAngle", &RiderPose::leanAngle)
      .field("crankDegreesPerMetre", &RiderPose::crankDegreesPerMetre)
      .field("response", &RiderPose::response)
      .readOnly("shownLean", &RiderPose::lean_);
}

}  // namespace platform
