// Reflection: every component type registers, once, its exact name, a factory, its fields, its
// public operations and its named sequences. Scene loading, event bindings, delayed calls, the
// automation driver and state dumps all go through this one registry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Arg.h"
#include "platform/core/Sequence.h"

namespace platform {

class Component;
class Engine;
class FieldContext;
template <class T>
class TypeBuilder;

using Json = nlohmann::json;

/// Who may set a field: the level designer (scene files, the driver's `set`) or nobody (run-time
/// state, readable in dumps).
enum class FieldAccess { Editor, ReadOnly };

/// One registered field of a component type.
struct FieldInfo {
  std::string name;
  FieldAccess access = FieldAccess::Editor;
  /// The field's value as JSON; references are written through the context.
  std::function<Json(const Component&, FieldContext&)> get;
  /// Sets the field from JSON; false with `error` set when the value does not fit the field.
  std::function<bool(Component&, const Json&, FieldContext&, std::string& error)> set;
  /// For a field of plain numbers (a float, double or int, or a vector of two to four floats): how
  /// many it holds and typed access to them, so an animation moves it without building JSON. 0 for
  /// every other field.
  int numberCount = 0;
  bool wholeNumbers = false;  // an int field: the numbers written are rounded
  std::function<void(const Component&, float* out)> readNumbers;
  std::function<void(Component&, const float* in)> writeNumbers;
};

/// One public operation, callable from events, delayed calls and the driver.
struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  /// Calls the operation; the argument must already fit (see `fitArg`).
  std::function<void(Component&, const Arg&)> call;
};

/// One named timed sequence.
struct SequenceInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<Sequence(Component&, const Arg&)> make;
};

/// One process static of a type (kept per engine, see `Engine::statics`).
struct StaticFieldInfo {
  std::string name;
  std::function<Json(Engine&, FieldContext&)> get;
  std::function<bool(Engine&, const Json&, FieldContext&, std::string& error)> set;
};

/// Everything the registry knows about one component type.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  unsigned hooks = 0;
  std::function<std::unique_ptr<Component>()> factory;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<SequenceInfo> sequences;
  std::vector<StaticFieldInfo> statics;

  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  const SequenceInfo* sequence(std::string_view name) const;
  const StaticFieldInfo* staticField(std::string_view name) const;
};

/// Brings `arg` to `kind` where that is lossless (an int for a float parameter); false otherwise.
/// An operation without a parameter ignores any argument.
bool fitArg(ArgKind kind, Arg& arg);

/// The registry of component types. Built once at start-up (by the app, or by a test) and shared,
/// unchanged, by every engine made from it.
class TypeRegistry {
public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  /// Registers T under `name` (the class name the game's rules give) and returns a builder for its
  /// fields and operations. If T has `static void reflect(TypeBuilder<T>&)`, it is called too.
  template <class T>
  TypeBuilder<T> add(std::string name);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* of() const {
    return find(std::type_index(typeid(T)));
  }
  /// Every registered type, in name order.
  std::vector<const TypeInfo*> all() const;

private:
  TypeInfo& insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace platform

#include "platform/core/TypeBuilder.h"
