// The builder a component type registers itself with (see TypeRegistry::add).
//
//   void Blinker::reflect(platform::TypeBuilder<Blinker>& t) {
//     t.field("period", &Blinker::period)
//      .readOnly("count", &Blinker::count)
//      .op("Reset", &Blinker::Reset)
//      .sequence("Blink", &Blinker::Blink)
//      .staticField("lastBlink", &Blinker::Statics::lastBlink);
//   }
#pragma once

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/StructBuilder.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

// Declarations suffice here because staticField uses the engine only inside templates; a
// definition of engineStatics<S> must be available wherever a static is registered.
class Engine;
template <class S>
S& engineStatics(Engine& engine);

namespace detail {

// Strips const and references, so a parameter declared const std::string& is matched as
// std::string.
template <class A>
using Bare = std::remove_cvref_t<A>;

// Maps a parameter type to its ArgKind at compile time. argAs below has to accept the same types,
// so a new kind needs a branch in both.
template <class A>
constexpr ArgKind argKindFor() {
  using B = Bare<A>;
  // bool must be tested before the integral branch, since std::is_integral also holds for bool and
  // would register it as Int.
  if constexpr (std::is_same_v<B, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<B>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<B>) return ArgKind::Float;
  else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>) return ArgKind::String;
  else if constexpr (std::is_same_v<B, Object*> || std::is_same_v<B, Ref<Object>>) return ArgKind::Object;
  else static_assert(sizeof(A) == 0, "operation parameters may be int, float, bool, string or an object");
}

/// How many plain numbers a field type holds (see FieldInfo::numberCount); 0 for any other type.
template <class M>
constexpr int numberCountOf() {
  // Types must match exactly: bool, unsigned and quaternion fields give 0 and so get no number
  // accessors in field().
  if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_same_v<M, int>) return 1;
  else if constexpr (std::is_same_v<M, glm::vec2>) return 2;
  else if constexpr (std::is_same_v<M, glm::vec3>) return 3;
  else if constexpr (std::is_same_v<M, glm::vec4>) return 4;
  else return 0;
}

// Unpacks an Arg into the value passed to the bound method. The caller must supply the alternative
// that argKindFor reported, because std::get throws on any other. Integers and floating-point
// types are stored as int and float and cast to the parameter's type. A string_view result points
// into the Arg's own string, so it is valid only while that string is.
template <class A>
Bare<A> argAs(const Arg& a) {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, bool>) return std::get<bool>(a);
  else if constexpr (std::is_integral_v<B>) return static_cast<B>(std::get<int>(a));
  else if constexpr (std::is_floating_point_v<B>) return static_cast<B>(std::get<float>(a));
  else if constexpr (std::is_same_v<B, std::string>) return std::get<std::string>(a);
  else if constexpr (std::is_same_v<B, std::string_view>) return std::string_view(std::get<std::string>(a));
  else if constexpr (std::is_same_v<B, Object*>) return std::get<Ref<Object>>(a).get();
  else return std::get<Ref<Object>>(a);
}

}  // namespace detail

/// Registers the fields, operations, sequences and statics of component type T.
template <class T>
class TypeBuilder {
public:
  // Keeps a reference, so each call appends straight to the registry's entry, and the entry must
  // outlive the builder.
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// An editor field: set by scene files and the driver, read by dumps.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& field(std::string name, M C::*member, FieldAccess access = FieldAccess::Editor) {
    // M C::* lets T register a member inherited from a base C. The lambdas downcast with
    // static_cast and no check, so they may be called only with a component that really is a T.
    FieldInfo f;
    f.name = std::move(name);
    // Access is only recorded here: the same accessors are installed for a ReadOnly field, and
    // honouring the flag is up to the code that uses them.
    f.access = access;
    f.get = [member](const Component& c, FieldContext& ctx) {
      return Codec<M>::write(static_cast<const T&>(c).*member, ctx);
    };
    f.set = [member](Component& c, const Json& j, FieldContext& ctx, std::string& e) {
      return Codec<M>::read(static_cast<T&>(c).*member, j, ctx, e);
    };
    // Numeric fields also get accessors that bypass JSON and move plain floats; the caller's array
    // must hold at least numberCount of them.
    if constexpr (detail::numberCountOf<M>() > 0) {
      f.numberCount = detail::numberCountOf<M>();
      f.wholeNumbers = std::is_same_v<M, int>;
      f.readNumbers = [member](const Component& c, float* out) {
        const M& v = static_cast<const T&>(c).*member;
        if constexpr (detail::numberCountOf<M>() == 1) out[0] = static_cast<float>(v);
        else
          for (int i = 0; i < detail::numberCountOf<M>(); ++i) out[i] = v[i];
      };
      f.writeNumbers = [member](Component& c, const float* in) {
        M& v = static_cast<T&>(c).*member;
        // Rounds to the nearest whole number, halves away from zero, where a plain cast would
        // truncate: 2.6 becomes 3 and -1.5 becomes -2.
        if constexpr (std::is_same_v<M, int>) v = static_cast<int>(std::lround(in[0]));
        else if constexpr (detail::numberCountOf<M>() == 1) v = static_cast<M>(in[0]);
        else
          for (int i = 0; i < detail::numberCountOf<M>(); ++i) v[i] = in[i];
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  /// Run-time state: readable in dumps and by the driver, never set from outside.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& readOnly(std::string name, M C::*member) {
    return field(std::move(name), member, FieldAccess::ReadOnly);
  }

  /// A public operation with no parameter or one of int, float, bool, string or object.
  template <class C, class R, class... A>
    requires std::is_base_of_v<C, T> && (sizeof...(A) <= 1)
  TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
    // The method's result, if it has one, is discarded. A const method does not match this
    // signature, and a parameter taken by non-const reference cannot bind to the temporary that
    // argAs returns.
    OperationInfo o;
    o.name = std::move(name);
    if constexpr (sizeof...(A) == 1) {
      // The requires clause limits the pack to one type, so this fold simply yields that type's
      // kind; without a parameter, arg keeps its default.
      o.arg = (detail::argKindFor<A>(), ...);
      o.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(detail::argAs<A>(a)...); };
    } else {
      o.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
    }
    info_.operations.push_back(std::move(o));
    return *this;
  }

  /// A timed sequence that can be started by name.
  template <class C, class... A>
    requires std::is_base_of_v<C, T> && (sizeof...(A) <= 1)
  TypeBuilder& sequence(std::string name, Sequence (C::*fn)(A...)) {
    SequenceInfo s;
    s.name = std::move(name);
    if constexpr (sizeof...(A) == 1) {
      s.arg = (detail::argKindFor<A>(), ...);
      // For a coroutine, this only creates the suspended frame, as Sequence's initial_suspend
      // always suspends; the body first runs when the scheduler starts it.
      s.make = [fn](Component& c, const Arg& a) { return (static_cast<T&>(c).*fn)(detail::argAs<A>(a)...); };
    } else {
      s.make = [fn](Component& c, const Arg&) { return (static_cast<T&>(c).*fn)(); };
    }
    info_.sequences.push_back(std::move(s));
    return *this;
  }

  /// A process static: member `member` of the per-engine struct S (see Engine::statics).
  template <class S, class M>
  TypeBuilder& staticField(std::string name, M S::*member) {
    StaticFieldInfo s;
    s.name = std::move(name);
    // The struct is looked up through the engine given on each call, so no address is captured and
    // one registration serves whichever engine is passed.
    s.get = [member](Engine& e, FieldContext& ctx) { return Codec<M>::write(engineStatics<S>(e).*member, ctx); };
    s.set = [member](Engine& e, const Json& j, FieldContext& ctx, std::string& err) {
      return Codec<M>::read(engineStatics<S>(e).*member, j, ctx, err);
    };
    info_.statics.push_back(std::move(s));
    return *this;
  }

private:
  TypeInfo& info_;
};

// Creates the registry entry for T, fills in what follows from the type itself, then lets T
// describe its members. The returned builder refers to the same entry, so further fields or
// operations can be chained onto the result.
template <class T>
TypeBuilder<T> TypeRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "only components are registered");
  TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)));
  info.hooks = hookMaskOf<T>();
  // T needs a default constructor and must not be abstract.
  info.factory = [] { return std::unique_ptr<Component>(new T()); };
  // The dynamic_cast also accepts components of classes derived from T, not just T itself.
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeBuilder<T> builder(info);
  // reflect is optional, so one with a signature that doesn't fit is skipped without a compile
  // error. A base's reflect taking TypeBuilder<Base>& doesn't fit either: T has to register
  // inherited members itself.
  if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) T::reflect(builder);
  return builder;
}

}  // namespace platform
