#include "platform/core/Event.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

constexpr const char* objectType = "Object";

/// Calls a binding that targets the object itself.
void invokeOnObject(Object& target, const std::string& operation, const Arg& arg) {
  // `operation` lives in the binding, which the activation's hooks may change: it is read first.
  if (operation == "SetActive" && std::holds_alternative<bool>(arg)) target.setActive(std::get<bool>(arg));
}

Json writeArg(const Arg& a, FieldContext& c) {
  switch (argKindOf(a)) {
    case ArgKind::Int: return std::get<int>(a);
    case ArgKind::Float: return jsonFloat(std::get<float>(a));
    case ArgKind::String: return std::get<std::string>(a);
    case ArgKind::Bool: return std::get<bool>(a);
    case ArgKind::Object: return Json{{"ref", c.writeRef(std::get<Ref<Object>>(a).get())}};
    case ArgKind::None: break;
  }
  return nullptr;
}

bool readArg(Arg& a, const Json& j, FieldContext& c, std::string& e) {
  if (j.is_null()) a = std::monostate{};
  else if (j.is_boolean()) a = j.get<bool>();
  else if (j.is_number_integer()) {
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) return e = "argument out of range", false;
    a = static_cast<int>(v);
  } else if (j.is_number()) a = j.get<float>();
  else if (j.is_string()) a = j.get<std::string>();
  else if (j.is_object() && j.contains("ref")) {
    Object* o = nullptr;
    if (!c.readRef(j["ref"], o, e)) return false;
    a = Ref<Object>(o);
  } else return e = "argument must be a number, string, bool or {\"ref\": id}", false;
  return true;
}

}  // namespace

void Event::invoke() const { call(nullptr); }

void Event::invoke(const Arg& arg) const { call(&arg); }

void Event::call(const Arg* override) const {
  const std::size_t count = bindings.size();
  for (std::size_t i = 0; i < count && i < bindings.size(); ++i) {
    // A callback may change this event's list, and with it the binding: whatever the call needs is
    // read from the binding first, and the binding is not looked at once the call is made.
    const EventBinding& b = bindings[i];
    Object* target = b.target.get();
    if (!target) continue;
    Arg arg = override ? *override : b.arg;
    if (b.type == objectType) {
      if (override && !std::holds_alternative<bool>(arg)) {
        target->engine().log().write(
            fmt::format("Event: \"{}\" Object.{} takes bool, not {}", target->name(), b.operation, argKindName(argKindOf(arg))));
        continue;
      }
      invokeOnObject(*target, b.operation, arg);
      continue;
    }
    const TypeInfo* type = target->engine().types().find(b.type);
    const OperationInfo* op = type ? type->operation(b.operation) : nullptr;
    Component* component = type ? target->getComponent(*type) : nullptr;
    // A name that is no operation may be a sequence the scene starts by name; the component says
    // in its log line if it cannot (an inactive object, an argument that does not fit).
    if (const SequenceInfo* sequence = !op && component ? type->sequence(b.operation) : nullptr) {
      component->startSequence(sequence->name, arg);
      continue;
    }
    if (!op || !component) {
      target->engine().log().write(
          fmt::format("Event: \"{}\" has no {}.{} to call", target->name(), b.type, b.operation));
      continue;
    }
    if (fitArg(op->arg, arg)) {
      op->call(*component, arg);
    } else {
      // A caller's value was not checked when the scene was read, and a binding may leave its
      // argument to the caller; a call without one that fits is a mistake worth a line.
      const std::string given = argKindOf(arg) == ArgKind::None ? std::string("; none was given")
                                                                 : fmt::format(", not {}", argKindName(argKindOf(arg)));
      target->engine().log().write(
          fmt::format("Event: {}.{} on \"{}\" takes {}{}", b.type, b.operation, target->name(), argKindName(op->arg), given));
    }
  }
}

Json Codec<Event>::write(const Event& e, FieldContext& c) {
  Json out = Json::array();
  for (const EventBinding& b : e.bindings) {
    Json j{{"target", c.writeRef(b.target.get())}, {"type", b.type}, {"op", b.operation}};
    if (argKindOf(b.arg) != ArgKind::None) j["arg"] = writeArg(b.arg, c);
    out.push_back(std::move(j));
  }
  return out;
}

bool Codec<Event>::read(Event& e, const Json& j, FieldContext& c, std::string& error) {
  if (!j.is_array()) return error = "expected an array of bindings", false;
  Event out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& jb = j[i];
    auto fail = [&](const std::string& why) {
      error = fmt::format("binding {}: {}", i, why);
      return false;
    };
    if (!jb.is_object()) return fail("expected an object");
    if (!jb.contains("type") || !jb["type"].is_string() || !jb.contains("op") || !jb["op"].is_string())
      return fail("needs \"type\" and \"op\" strings");
    EventBinding b;
    b.type = jb["type"].get<std::string>();
    b.operation = jb["op"].get<std::string>();
    Object* target = nullptr;
    std::string why;
    if (!c.readRef(jb.value("target", Json()), target, why)) return fail(why);
    b.target = target;
    if (jb.contains("arg") && !readArg(b.arg, jb["arg"], c, why)) return fail(why);
    if (b.type == objectType) {
      if (b.operation != "SetActive" || !std::holds_alternative<bool>(b.arg))
        return fail("an Object binding supports only SetActive with a bool argument");
    } else {
      const TypeInfo* type = c.types() ? c.types()->find(b.type) : nullptr;
      if (!type) return fail(fmt::format("unknown component type \"{}\"", b.type));
      const OperationInfo* op = type->operation(b.operation);
      const SequenceInfo* sequence = op ? nullptr : type->sequence(b.operation);
      if (!op && !sequence)
        return fail(fmt::format("{} has no operation or sequence \"{}\"", b.type, b.operation));
      const ArgKind takes = op ? op->arg : sequence->arg;
      Arg probe = b.arg;
      if (fitArg(takes, probe)) b.arg = probe;
      // A binding without an argument leaves it to the caller (a control binding passes the new
      // value); one with an argument of the wrong kind is an error.
      else if (argKindOf(b.arg) != ArgKind::None)
        return fail(fmt::format("{}.{} takes {}", b.type, b.operation, argKindName(takes)));
    }
    out.bindings.push_back(std::move(b));
  }
  e = std::move(out);
  return true;
}

}  // namespace platform
