/*
 * Keeps one description per component type and finds it by name or by C++ type. insert() fills two
 * maps: the name map owns the TypeInfo and the type map points at the same heap object, so both
 * find() overloads give the same address. fitArg() adapts an argument in place to the kind a
 * parameter takes.
 */
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

namespace platform {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Bool: return "bool";
    case ArgKind::Object: return "object";
  }
  return "?";
}

namespace {
// Scans in vector order, so the first of two equal names wins. The result points into the vector
// and is invalid once the vector reallocates.
template <class Info>
const Info* findNamed(const std::vector<Info>& list, std::string_view name) {
  for (const Info& info : list)
    if (info.name == name) return &info;
  return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const { return findNamed(fields, n); }
const OperationInfo* TypeInfo::operation(std::string_view n) const { return findNamed(operations, n); }
const SequenceInfo* TypeInfo::sequence(std::string_view n) const { return findNamed(sequences, n); }
const StaticFieldInfo* TypeInfo::staticField(std::string_view n) const { return findNamed(statics, n); }

bool fitArg(ArgKind kind, Arg& arg) {
  const ArgKind have = argKindOf(arg);
  if (kind == ArgKind::None || have == kind) return true;
  // Int 3 becomes 3.0f, but a float offered to an Int parameter fails and is left unchanged.
  if (kind == ArgKind::Float && have == ArgKind::Int) {
    arg = static_cast<float>(std::get<int>(arg));
    return true;
  }
  if (kind == ArgKind::Object && have == ArgKind::None) {
    arg = Ref<Object>();
    return true;
  }
  return false;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
  // Both checks run before either map changes, so a duplicate leaves the registry as it was.
  if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
  if (byType_.count(type)) throw std::logic_error("one C++ type registered under two names: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  // This pointer stays valid below, because moving the unique_ptr does not move the TypeInfo.
  byType_.emplace(type, &ref);
  byName_.emplace(std::move(name), std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

}  // namespace platform
