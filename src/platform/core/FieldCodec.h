// How field values travel to and from JSON: scene files, spawned copies, the automation driver and
// state dumps all use these codecs. Types are strict: a bool field takes only true/false, an int
// field only whole numbers that fit.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/Color.h"
#include "platform/base/Handle.h"
#include "platform/base/Math.h"

namespace platform {

using Json = nlohmann::json;
class Object;
class Component;
class TypeRegistry;
template <class S>
class StructBuilder;

/// What a codec needs from the world around a value: how references are read and written, and
/// the type registry (for event bindings). Scene loading, spawning and the driver each bring one.
class FieldContext {
public:
  virtual ~FieldContext() = default;
  /// Reads a written reference into `out` (null for JSON null); false with `error` set when it names
  /// nothing that exists.
  virtual bool readRef(const Json& value, Object*& out, std::string& error) = 0;
  /// Writes a reference to `target` (null when there is none or it is gone).
  virtual Json writeRef(const Object* target) = 0;
  virtual Json writeRef(const Component* target);
  virtual const TypeRegistry* types() const = 0;
};

/// A float as JSON, in its shortest decimal form (0.1f prints as 0.1, not 0.100000001).
inline Json jsonFloat(float f) {
  if (!std::isfinite(f)) return nullptr;
  return std::stod(fmt::format("{}", f));
}

template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
  static Json write(bool v, FieldContext&) { return v; }
  static bool read(bool& v, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_boolean()) return e = "expected true or false", false;
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Json write(T v, FieldContext&) { return v; }
  static bool read(T& v, const Json& j, FieldContext&, std::string& e) {
    if (j.is_number_unsigned()) {
      auto u = j.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return e = "number out of range", false;
      v = static_cast<T>(u);
      return true;
    }
    if (j.is_number_integer()) {
      auto i = j.get<long long>();
      if (i < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (i > 0 && static_cast<unsigned long long>(i) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        return e = "number out of range", false;
      v = static_cast<T>(i);
      return true;
    }
    return e = "expected a whole number", false;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Json write(T v, FieldContext&) {
    if constexpr (std::is_same_v<T, float>) return jsonFloat(v);
    else return std::isfinite(v) ? Json(v) : Json(nullptr);
  }
  static bool read(T& v, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_number()) return e = "expected a number", false;
    v = j.get<T>();
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static Json write(T v, FieldContext& c) { return Codec<U>::write(static_cast<U>(v), c); }
  static bool read(T& v, const Json& j, FieldContext& c, std::string& e) {
    U u{};
    if (!Codec<U>::read(u, j, c, e)) return false;
    v = static_cast<T>(u);
    return true;
  }
};

template <>
struct Codec<std::string> {
  static Json write(const std::string& v, FieldContext&) { return v; }
  static bool read(std::string& v, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_string()) return e = "expected a string", false;
    v = j.get<std::string>();
    return true;
  }
};

/// Free-form JSON (a prefab instance's overrides, say), kept as written.
template <>
struct Codec<Json> {
  static Json write(const Json& v, FieldContext&) { return v; }
  static bool read(Json& v, const Json& j, FieldContext&, std::string&) {
    v = j;
    return true;
  }
};

/// Vectors are written as arrays of numbers: [x, y] or [x, y, z].
template <int N>
struct VecCodec {
  using V = glm::vec<N, float>;
  static Json write(const V& v, FieldContext&) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(jsonFloat(v[i]));
    return out;
  }
  static bool read(V& v, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_array() || j.size() != N) return e = fmt::format("expected an array of {} numbers", N), false;
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) return e = fmt::format("expected an array of {} numbers", N), false;
      v[i] = j[i].get<float>();
    }
    return true;
  }
};
template <>
struct Codec<Vec2> : VecCodec<2> {};
template <>
struct Codec<Vec3> : VecCodec<3> {};
/// Colours travel as arrays of four numbers.
template <>
struct Codec<Color> : VecCodec<4> {};

/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
  static Json write(const Quat& q, FieldContext& c) { return Codec<Vec3>::write(eulerFromQuat(q), c); }
  static bool read(Quat& q, const Json& j, FieldContext& c, std::string& e) {
    Vec3 euler;
    if (!Codec<Vec3>::read(euler, j, c, e)) return false;
    q = quatFromEuler(euler);
    return true;
  }
};

/// A reference to an object.
template <>
struct Codec<Ref<Object>> {
  static Json write(const Ref<Object>& r, FieldContext& c) { return c.writeRef(r.get()); }
  static bool read(Ref<Object>& r, const Json& j, FieldContext& c, std::string& e) {
    Object* o = nullptr;
    if (!c.readRef(j, o, e)) return false;
    r = o;
    return true;
  }
};

/// Looks up the component of type T on an object (defined where Object is complete).
template <class T>
T* componentOn(Object& o);

/// A reference to a component: written as its object; read as the first component of the field's
/// type on the named object.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Json write(const Ref<T>& r, FieldContext& c) { return c.writeRef(static_cast<const Component*>(r.get())); }
  static bool read(Ref<T>& r, const Json& j, FieldContext& c, std::string& e) {
    Object* o = nullptr;
    if (!c.readRef(j, o, e)) return false;
    if (!o) return r = nullptr, true;
    T* t = componentOn<T>(*o);
    if (!t) return e = "the referenced object has no component of the field's type", false;
    r = t;
    return true;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static Json write(const std::vector<T>& v, FieldContext& c) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(Codec<T>::write(item, c));
    return out;
  }
  static bool read(std::vector<T>& v, const Json& j, FieldContext& c, std::string& e) {
    if (!j.is_array()) return e = "expected an array", false;
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!Codec<T>::read(out[i], j[i], c, e)) return e = fmt::format("element {}: {}", i, e), false;
    v = std::move(out);
    return true;
  }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static Json write(const std::array<T, N>& v, FieldContext& c) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(Codec<T>::write(item, c));
    return out;
  }
  static bool read(std::array<T, N>& v, const Json& j, FieldContext& c, std::string& e) {
    if (!j.is_array() || j.size() != N) return e = fmt::format("expected an array of {} elements", N), false;
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i)
      if (!Codec<T>::read(out[i], j[i], c, e)) return e = fmt::format("element {}: {}", i, e), false;
    v = std::move(out);
    return true;
  }
};

template <class S>
concept ReflectedStruct = requires(StructBuilder<S>& b) { S::reflect(b); };

}  // namespace platform
