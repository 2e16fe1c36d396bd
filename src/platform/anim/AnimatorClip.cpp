/*
 * Turns a state's curves into tracks and moves each tracked value from where it stood to the
 * curve's value along an eased path. `start` resolves each curve's names to a component and field
 * and records the present value, so `advance` has only to add time and let `apply` write the
 * blend. A curve that fails a check is left out while the others still run. Targets and components
 * are held through refs and fetched anew on each write, because they may be destroyed while the
 * clip runs.
 */
#include "platform/anim/AnimatorClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

/// Curves read and write numbers only, so no reference ever passes through this context.
class NumberContext final : public FieldContext {
public:
  explicit NumberContext(const TypeRegistry* types) : types_(types) {}
  bool readRef(const Json&, Object*& out, std::string& error) override {
    out = nullptr;
    // The comma operator stores the message first, then makes false the returned value.
    return error = "a curve writes no references", false;
  }
  Json writeRef(const Object*) override { return nullptr; }
  const TypeRegistry* types() const override { return types_; }

private:
  const TypeRegistry* types_;
};

/// The numbers a field holds now, or false when it holds anything else (a bool, a string, a
/// reference, an empty array, a number that is not finite) or more than `out` takes.
bool numbersOf(const Json& value, std::array<float, AnimatorClip::maxNumbers>& out, std::size_t& count, bool& scalar,
               bool& whole) {
  count = 0;
  scalar = value.is_number();
  whole = value.is_number_integer();
  if (scalar) {
    out[count++] = value.get<float>();
    return true;
  }
  if (!value.is_array() || value.empty() || value.size() > out.size()) return false;
  // Stays true until a number that is not stored as an integer turns up: [1, 2] counts as whole,
  // while [1, 2.5] does not, so later writes to it keep their fractions.
  whole = true;
  for (const Json& v : value) {
    if (!v.is_number()) return false;
    whole = whole && v.is_number_integer();
    out[count++] = v.get<float>();
  }
  return true;
}

Vec3 vec3Of(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

float AnimatorClip::ease(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  // With u = 0.25 this gives 0.0625 * 2.5 = 0.15625, so a move from 10 to 20 stands at 11.5625
  // after a quarter of its time.
  return u * u * (3.0f - 2.0f * u);
}

AnimatorClip::AnimatorClip(const TypeRegistry& types, const std::vector<AnimatorCurve>& curves, float duration,
                           std::vector<std::string>* refused) {
  start(types, curves, duration, refused);
}

void AnimatorClip::start(const TypeRegistry& types, const std::vector<AnimatorCurve>& curves, float duration,
                         std::vector<std::string>* refused) {
  types_ = &types;
  duration_ = duration;
  time_ = 0;
  tracks_.clear();  // keeps its storage for this clip's tracks
  // With a null `refused` the curve is still skipped, only without a line saying why.
  auto refuse = [&](std::size_t index, const AnimatorCurve& c, const std::string& why) {
    if (refused) refused->push_back(fmt::format("curve {} ({}.{}): {}", index, c.type, c.field, why));
  };
  NumberContext context(types_);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const AnimatorCurve& c = curves[i];
    Object* target = c.target.get();
    if (!target) {
      refuse(i, c, "its target object is missing");
      continue;
    }
    // Has to come before the copy into `to`, which has room for maxNumbers values and no more.
    if (c.value.size() > maxNumbers) {
      refuse(i, c, fmt::format("a curve moves at most {} numbers, this one gives {}", maxNumbers, c.value.size()));
      continue;
    }
    Track t;
    t.target = target;
    t.count = c.value.size();
    std::copy(c.value.begin(), c.value.end(), t.to.begin());
    if (c.type == AnimatorCurve::transformType) {
      if (c.field == "localPosition") {
        t.kind = Kind::Position;
      } else if (c.field == "localEulerAngles") {
        t.kind = Kind::Rotation;
      } else {
        refuse(i, c, "a transform curve drives \"localPosition\" or \"localEulerAngles\"");
        continue;
      }
      if (c.value.size() != 3) {
        refuse(i, c, fmt::format("the property takes 3 numbers, the curve gives {}", c.value.size()));
        continue;
      }
      const Transform& tf = target->transform();
      t.from = {tf.localPosition().x, tf.localPosition().y, tf.localPosition().z};
      t.fromRotation = tf.localRotation();
      // The angles become a quaternion once, here, so that `apply` can interpolate the turn as a
      // rotation instead of blending three angles separately.
      t.toRotation = quatFromEuler(vec3Of(c.value.data()));
      tracks_.push_back(std::move(t));
      continue;
    }
    const TypeInfo* type = types.find(c.type);
    if (!type) {
      refuse(i, c, fmt::format("there is no component type \"{}\"", c.type));
      continue;
    }
    Component* component = target->getComponent(*type);
    if (!component) {
      refuse(i, c, fmt::format("\"{}\" has no {}", target->name(), c.type));
      continue;
    }
    const FieldInfo* field = type->field(c.field);
    if (!field) {
      refuse(i, c, fmt::format("{} has no field \"{}\"", c.type, c.field));
      continue;
    }
    if (field->access != FieldAccess::Editor) {
      refuse(i, c, "the field is run-time state");
      continue;
    }
    std::size_t held = 0;
    if (field->numberCount > 0) {
      // Plain numbers are read and written in place; a value that is not finite is no number to move from.
      t.typed = true;
      t.scalar = field->numberCount == 1;
      t.whole = field->wholeNumbers;
      held = static_cast<std::size_t>(field->numberCount);
      field->readNumbers(*component, t.from.data());
      if (!std::all_of(t.from.begin(), t.from.begin() + static_cast<std::ptrdiff_t>(held), [](float f) { return std::isfinite(f); })) {
        refuse(i, c, "the field is not numeric");
        continue;
      }
    } else if (!numbersOf(field->get(*component, context), t.from, held, t.scalar, t.whole)) {
      refuse(i, c, "the field is not numeric");
      continue;
    }
    // The curve's size decides how many numbers are blended and written, so it must match the
    // field: two numbers for a 3-vector are refused.
    if (held != c.value.size()) {
      refuse(i, c, fmt::format("the field holds {} numbers, the curve gives {}", held, c.value.size()));
      continue;
    }
    t.kind = Kind::Field;
    t.component = component;
    t.field = field;
    tracks_.push_back(std::move(t));
  }
  // A duration of 0 or less counts as finished from time 0, so `advance` would return without
  // writing anything; the end values are therefore set now.
  if (duration_ <= 0) apply(1.0f);
}

bool AnimatorClip::sameValue(const Track& a, const Track& b) {
  if (a.kind != b.kind || a.target.get() != b.target.get()) return false;
  // A field is identified by its component and its registry entry, both compared by address.
  // Transform tracks have neither, so kind and target settle it, and position and rotation of one
  // object count as different values.
  return a.kind != Kind::Field || (a.component.get() == b.component.get() && a.field == b.field);
}

void AnimatorClip::handOver(const AnimatorClip& newer) {
  // `newer` must have been started already, since its tracks are what is compared; a curve it
  // refused takes nothing over. If both clips move a position and this one also a colour, only the
  // colour stays here. A clip that loses all its tracks counts as finished.
  std::erase_if(tracks_, [&](const Track& mine) {
    return std::any_of(newer.tracks_.begin(), newer.tracks_.end(), [&](const Track& theirs) { return sameValue(mine, theirs); });
  });
}

void AnimatorClip::advance(float dt) {
  // Also protects the division below: time starts at 0, so with steps that are not negative an
  // unfinished clip has a duration above 0.
  if (finished()) return;
  time_ += dt;
  apply(time_ / duration_);
}

void AnimatorClip::apply(float u) {
  const bool end = u >= 1.0f;
  const float e = ease(u);
  NumberContext context(types_);
  for (Track& t : tracks_) {
    Object* target = t.target.get();
    if (!target) continue;  // destroyed while the clip ran: nothing left to move
    std::array<float, maxNumbers> v;
    // The last step takes `to` itself, because the blend could miss it by a rounding error.
    // Entries past `count` stay unset; the transform cases read three, which `start` has made sure
    // of.
    for (std::size_t i = 0; i < t.count; ++i) v[i] = end ? t.to[i] : t.from[i] + (t.to[i] - t.from[i]) * e;
    switch (t.kind) {
      case Kind::Position:
        target->transform().setLocalPosition(vec3Of(v.data()));
        break;
      case Kind::Rotation:
        // Through the shorter arc between the two rotations, whatever Euler angles name them.
        target->transform().setLocalRotation(end ? t.toRotation : glm::slerp(t.fromRotation, t.toRotation, e));
        break;
      case Kind::Field: {
        Component* component = t.component.get();
        // The component can be gone while its object lives on; only this track is passed over.
        if (!component) continue;
        if (t.typed) {
          t.field->writeNumbers(*component, v.data());
          break;
        }
        // The track's array keeps its elements from frame to frame and takes the new numbers in place.
        const auto number = [&t](float f) { return t.whole ? Json(std::lround(f)) : Json(f); };
        // The first write finds no array yet and starts an empty one, which the loop fills by
        // appending; later writes find the right size and overwrite.
        if (!t.scalar && (!t.value.is_array() || t.value.size() != t.count)) t.value = Json::array();
        if (!t.scalar)
          for (std::size_t i = 0; i < t.count; ++i) {
            if (i < t.value.size()) t.value[i] = number(v[i]);
            else t.value.push_back(number(v[i]));
          }
        std::string error;  // the field held such numbers when the clip began
        if (t.scalar) t.field->set(*component, number(t.count == 0 ? 0.0f : v[0]), context, error);
        else t.field->set(*component, t.value, context, error);
        break;
      }
    }
  }
}

}  // namespace platform
