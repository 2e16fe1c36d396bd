#include "platform/core/SceneIndex.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

namespace {
// Lets `tagged` return a reference even for a tag that has no list.
const std::vector<SceneIndex::Tagged> noneTagged;
}  // namespace

// ---- objects and tags ----

void SceneIndex::addObject(Object& object) {
  // The order and the flag come first: `insertTagged` sorts by the order, and `addComponent`
  // ignores components of an object that is not indexed.
  object.indexOrder_ = nextOrder_++;
  object.indexed_ = true;
  insertTagged(object);
  for (const auto& c : object.components_) addComponent(*c);
}

void SceneIndex::removeObject(Object& object) {
  if (!object.indexed_) return;
  for (const auto& c : object.components_) removeComponent(*c);
  blankTagged(object, object.tag_);
  object.indexed_ = false;
}

void SceneIndex::retag(Object& object, std::string_view oldTag) {
  if (!object.indexed_) return;
  blankTagged(object, oldTag);
  insertTagged(object);
}

void SceneIndex::insertTagged(Object& object) {
  auto it = tags_.find(std::string_view(object.tag_));
  if (it == tags_.end()) it = tags_.emplace(object.tag_, std::vector<Tagged>{}).first;
  std::vector<Tagged>& list = it->second;
  // Nearly always the newest object: it goes at the end. An older one that takes this tag later
  // goes to its place in creation order, and the ones after it move up a slot.
  auto at = list.end();
  // With orders 3 and 8 listed, order 5 goes to slot 1 and 8 moves to slot 2.
  if (!list.empty() && list.back().order > object.indexOrder_)
    at = std::upper_bound(list.begin(), list.end(), object.indexOrder_,
                          [](std::uint64_t order, const Tagged& t) { return order < t.order; });
  at = list.insert(at, Tagged{&object, object.indexOrder_});
  for (auto i = at; i != list.end(); ++i)
    if (i->object) i->object->tagSlot_ = static_cast<std::uint32_t>(i - list.begin());
}

void SceneIndex::blankTagged(Object& object, std::string_view tag) {
  auto it = tags_.find(tag);
  // The stored slot counts only if it lies within the list and, as checked below, holds this very
  // object, so no other object's entry is blanked.
  if (it == tags_.end() || object.tagSlot_ >= it->second.size()) return;
  Tagged& t = it->second[object.tagSlot_];
  if (t.object != &object) return;
  t.object = nullptr;
  dirty_ = true;
}

const std::vector<SceneIndex::Tagged>& SceneIndex::tagged(std::string_view tag) const {
  const auto it = tags_.find(tag);
  return it == tags_.end() ? noneTagged : it->second;
}

// ---- components and classes ----

void SceneIndex::addComponent(Component& component) {
  const Object& object = *component.object_;
  // A component attached before its object is indexed is skipped here and picked up later by
  // `addObject`.
  if (!object.indexed_ || component.indexed_) return;
  // The dynamic class, so a list holds one exact class and derived classes have their own.
  // `resolve` relies on this when it judges a list by one member.
  const std::type_index type(typeid(component));
  ClassList*& list = classOf_[type];
  if (!list) {
    classLists_.push_back(std::make_unique<ClassList>());
    list = classLists_.back().get();
  }
  std::vector<Member>& members = list->members;
  const Member m{&component, object.indexOrder_, nextOrder_++};
  auto at = members.end();
  // The object's order counts first: a component numbered 9 on object 2 goes before one numbered 6
  // on object 5.
  if (!members.empty() && m < members.back()) at = std::upper_bound(members.begin(), members.end(), m);
  at = members.insert(at, m);
  for (auto i = at; i != members.end(); ++i)
    if (i->component) i->component->classSlot_ = static_cast<std::uint32_t>(i - members.begin());
  component.indexed_ = true;
}

void SceneIndex::removeComponent(Component& component) {
  if (!component.indexed_) return;
  component.indexed_ = false;
  // Must run before the component's destructor begins, since `typeid` would then name a base class
  // and miss the list.
  const auto it = classOf_.find(std::type_index(typeid(component)));
  if (it == classOf_.end()) return;
  std::vector<Member>& members = it->second->members;
  if (component.classSlot_ < members.size() && members[component.classSlot_].component == &component) {
    members[component.classSlot_].component = nullptr;
    dirty_ = true;
  }
}

const SceneIndex::Query& SceneIndex::resolve(std::type_index query, bool (*isA)(const Component&)) const {
  Query& q = queries_[query];
  // Only lists added since this query last ran are queued: with `seen` at 3 and five lists, the
  // last two.
  for (; q.seen < classLists_.size(); ++q.seen) q.undecided.push_back(classLists_[q.seen].get());
  std::erase_if(q.undecided, [&](const ClassList* list) {
    const auto sample = std::find_if(list->members.begin(), list->members.end(), [](const Member& m) { return m.component; });
    // With every member blank there is nothing to test, so the list stays undecided until a later
    // call.
    if (sample == list->members.end()) return false;
    if (isA(*sample->component)) q.matches.push_back(list);
    return true;
  });
  return q;
}

void SceneIndex::ofClass(std::type_index query, bool (*isA)(const Component&), std::vector<Component*>& out) const {
  const Query& q = resolve(query, isA);
  // A single list is already in creation order and needs no sort.
  if (q.matches.size() == 1) {
    for (const Member& m : q.matches.front()->members)
      if (m.component) out.push_back(m.component);
    return;
  }
  // Several classes (T and some that derive from it): their lists interleave in creation order.
  merged_.clear();
  for (const ClassList* list : q.matches)
    for (const Member& m : list->members)
      if (m.component) merged_.push_back(m);
  std::sort(merged_.begin(), merged_.end());
  for (const Member& m : merged_) out.push_back(m.component);
}

void SceneIndex::makeRoom() {
  constexpr std::size_t spareMembers = 8;
  for (const auto& list : classLists_) list->members.reserve(list->members.size() + spareMembers);
}

// ---- sweeping ----

void SceneIndex::compact() {
  if (!dirty_) return;
  dirty_ = false;
  // Erasing shifts the entries, so each remaining slot is renumbered; a stale one would make the
  // next removal miss its entry. Emptied class lists are kept, because `classOf_` and the queries
  // point at them.
  for (auto& [tag, list] : tags_) {
    std::erase_if(list, [](const Tagged& t) { return !t.object; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i].object->tagSlot_ = static_cast<std::uint32_t>(i);
  }
  for (const auto& list : classLists_) {
    std::erase_if(list->members, [](const Member& m) { return !m.component; });
    for (std::size_t i = 0; i < list->members.size(); ++i)
      list->members[i].component->classSlot_ = static_cast<std::uint32_t>(i);
  }
}

}  // namespace platform
