// Plain data structs nested in components (a list of ad placements, say) register their fields
// with a static `reflect(StructBuilder<S>&)`, and travel as JSON objects.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace platform {

/// The fields of a nested struct S, in declaration order.
template <class S>
class StructBuilder {
public:
  struct Member {
    std::string name;
    std::function<Json(const S&, FieldContext&)> write;
    std::function<bool(S&, const Json&, FieldContext&, std::string&)> read;
  };

  template <class M>
  StructBuilder& field(std::string name, M S::*member) {
    members_.push_back({std::move(name),
                        [member](const S& s, FieldContext& c) { return Codec<M>::write(s.*member, c); },
                        [member](S& s, const Json& j, FieldContext& c, std::string& e) {
                          return Codec<M>::read(s.*member, j, c, e);
                        }});
    return *this;
  }

  /// The members of S, registered once.
  static const std::vector<Member>& members() {
    static const std::vector<Member> list = [] {
      StructBuilder b;
      S::reflect(b);
      return std::move(b.members_);
    }();
    return list;
  }

private:
  std::vector<Member> members_;
};

/// A reflected struct is an object of its fields; fields missing from the JSON keep their values.
template <ReflectedStruct S>
struct Codec<S> {
  static Json write(const S& s, FieldContext& c) {
    Json out = Json::object();
    for (const auto& m : StructBuilder<S>::members()) out[m.name] = m.write(s, c);
    return out;
  }
  static bool read(S& s, const Json& j, FieldContext& c, std::string& e) {
    if (!j.is_object()) return e = "expected an object", false;
    S out = s;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto& members = StructBuilder<S>::members();
      auto m = std::find_if(members.begin(), members.end(), [&](const auto& mm) { return mm.name == it.key(); });
      if (m == members.end()) return e = fmt::format("unknown field \"{}\"", it.key()), false;
      if (!m->read(out, it.value(), c, e)) return e = fmt::format("{}: {}", it.key(), e), false;
    }
    s = std::move(out);
    return true;
  }
};

}  // namespace platform
