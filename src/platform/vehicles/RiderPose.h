// The jointed rider of a bicycle or motorbike, posed each frame from what its controller feeds the
// rider's animator: the hips shift and the torso pitches with the lean (the float named by
// `leanParameter`), the crank turns with the road ("speed") while "pedal" is held, and every limb bends at its knee or elbow so that its end stays on its
// target (a pedal, a foot peg, a grip) — two-bone inverse kinematics in the side plane.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/StructBuilder.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Animator;

class RiderPose : public Component {
public:
  /// A two-bone limb. Bones hang from their joint along their own -Y; `lower` is a child of
  /// `upper` at its far joint (the knee or elbow), and `length` is how far below the lower joint
  /// the limb's end (the foot or hand) is. `bendForward`: the middle joint bends towards +Z of the
  /// rider (knees), otherwise towards its -Z (elbows), whatever way the torso leans.
  struct Limb {
    Ref<Object> upper;
    Ref<Object> lower;
    Ref<Object> target;
    float length = 0.4f;
    bool bendForward = true;

    static void reflect(StructBuilder<Limb>& s) {
      s.field("upper", &Limb::upper)
          .field("lower", &Limb::lower)
          .field("target", &Limb::target)
          .field("length", &Limb::length)
          .field("bendForward", &Limb::bendForward);
    }
  };

  /// The animator whose floats pose the rider; none: the one on this object (at start).
  Ref<Animator> animator;
  /// The animator float read as the lean, -1 (back) to 1 (forward).
  std::string leanParameter = "lean";
  /// Moved forward by `hipShift` metres at full forward lean (back at full back lean).
  Ref<Object> hips;
  /// Pitched forward by `leanAngle` degrees at full forward lean, about its own X axis.
  Ref<Object> torso;
  /// Turned about its X axis by `crankDegreesPerMetre` for each metre ridden while pedalling.
  Ref<Object> crank;
  std::vector<Limb> limbs;
  float hipShift = 0.12f;
  float leanAngle = 28.0f;
  float crankDegreesPerMetre = 90.0f;
  /// How quickly the body follows the lean, per second (it eases in rather than snapping).
  float response = 10.0f;

  /// The lean the body shows now, -1 to 1 (it follows the animator's "lean").
  float shownLean() const { return lean_; }

  void onStart() override;
  /// After the frame's moves: lean, crank, then the limbs onto their targets.
  void onLateFrame() override;

  /// Bends `limb` so that its end reaches `target` (a world point) as nearly as its bones allow,
  /// its middle joint on the side `limb.bendForward` asks for along `frame`'s +Z (world +Z when
  /// there is no frame).
  static void reach(const Limb& limb, const Vec3& target, const Transform* frame = nullptr);

  static void reflect(TypeBuilder<RiderPose>& t);

private:
  bool rested_ = false;
  Vec3 hipsRest_{0};
  Quat torsoRest_{1, 0, 0, 0};
  float lean_ = 0.0f;
  float crankAngle_ = 0.0f;
  Quat crankRest_{1, 0, 0, 0};
};

}  // namespace platform
