/*
 * Turns a TARGET word into a live object by choosing one of three lookups from its first
 * character. Each lookup either returns a filled Target or writes the error and returns nullopt.
 * Nothing found is kept between calls, so a result reflects the scene at that moment. A command
 * that needs a particular component passes the Target on to componentOf.
 */
#include "app/TargetResolver.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace app {

using platform::Component;
using platform::Object;

std::optional<Target> TargetResolver::resolve(std::string_view text, std::string& error) const {
  // The comma operator assigns the error first and then yields nullopt as the result; the lookups
  // use the same form. Rejecting empty text here is also what lets front() and back() be called
  // below.
  if (text.empty()) return error = "an empty target names nothing", std::nullopt;
  if (text.front() == '@') return byType(text, error);
  if (text.front() == '#') return byName(text, error);
  return byPath(text, error);
}

Component* TargetResolver::componentOf(const Target& target, const platform::TypeInfo& type) {
  // With two components of one type on an object, getComponent would give the first even when the
  // index counted the second.
  if (target.component && type.isInstance(*target.component)) return target.component;
  return target.object ? target.object->getComponent(type) : nullptr;
}

std::optional<Target> TargetResolver::byType(std::string_view text, std::string& error) const {
  std::string_view name = text.substr(1);
  std::size_t nth = 0;
  if (const auto open = name.find('['); open != std::string_view::npos) {
    const std::string_view index = name.substr(open + 1);
    const char* first = index.data();
    const char* last = index.data() + index.size();
    auto [end, ec] = std::from_chars(first, last, nth);
    // For "@Door[2]" the parser reads 2 and must stop on a "]" that is the last character. "[]",
    // "[-1]", "[2]x" and a number too large for size_t all fail. For "[2" the length test fails
    // before *end could read past the text.
    if (ec != std::errc() || end == first || end + 1 != last || *end != ']')
      return error = fmt::format("malformed target \"{}\": the index is written @Type[N], N from 0", text), std::nullopt;
    name = name.substr(0, open);
  }
  if (name.empty()) return error = fmt::format("malformed target \"{}\": @ needs a component type", text), std::nullopt;
  const platform::TypeInfo* type = engine_.types().find(name);
  if (!type) return error = fmt::format("unknown component type \"{}\" in target \"{}\"", name, text), std::nullopt;
  Component* c = engine_.findByType(*type, nth);
  if (!c) {
    error = nth == 0 ? fmt::format("no active object carries a {}", name)
                     : fmt::format("target \"{}\": there is no {} at index {} on the active objects", text, name, nth);
    return std::nullopt;
  }
  return Target{&c->object(), c};
}

std::optional<Target> TargetResolver::byName(std::string_view text, std::string& error) const {
  const std::string_view name = text.substr(1);
  if (name.empty()) return error = "malformed target \"#\": # needs an object name", std::nullopt;
  // Skipping objects marked for destruction lets a replacement with the same name be found in the
  // same frame.
  for (Object* o : engine_.allObjects())
    if (!o->destroyRequested() && o->name() == name) return Target{o, nullptr};
  return error = fmt::format("no object named \"{}\"", name), std::nullopt;
}

std::optional<Target> TargetResolver::byPath(std::string_view text, std::string& error) const {
  const auto slash = text.find('/');
  const std::string_view root = text.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  // Ruling out a trailing slash here means an empty rest can only stand for the root itself.
  if (text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos)
    return error = fmt::format("malformed target \"{}\": a path is Root/Child/...", text), std::nullopt;
  for (Object* r : engine_.roots()) {
    if (r->destroyRequested() || r->name() != root) continue;
    Object* found = rest.empty() ? r : r->findChild(rest);
    // Roots may share a name, so one that lacks the child doesn't end the search.
    if (found) return Target{found, nullptr};
  }
  return error = fmt::format("no object at path \"{}\"", text), std::nullopt;
}

}  // namespace app
