// Where the engine finds objects by tag and components by class without walking the scene: a list
// per tag and a list per component class, each in creation order, so a lookup costs what it finds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Component;
class Object;

/// Owned by the engine, which tells it of every object and component that joins or leaves the
/// scene and of every change of tag. Lists hold raw pointers: a leaving entry is blanked at once
/// (lookups skip blanks) and swept out by `compact`, which the engine runs at the end of a frame.
class SceneIndex {
public:
  /// An entry of a tag's list: the object (null once it left) and its place in creation order.
  struct Tagged {
    Object* object;
    std::uint64_t order;
  };

  SceneIndex() = default;
  SceneIndex(const SceneIndex&) = delete;
  SceneIndex& operator=(const SceneIndex&) = delete;

  /// An object joins (at adoption, in creation order) with the components it already has.
  void addObject(Object& object);
  /// An object leaves, with its components.
  void removeObject(Object& object);
  /// An indexed object's tag changed from `oldTag` to its current one.
  void retag(Object& object, std::string_view oldTag);
  /// A component joins an indexed object, or leaves it.
  void addComponent(Component& component);
  void removeComponent(Component& component);

  /// The objects tagged `tag` since the last sweep, in creation order, blanks included (empty when
  /// there are none).
  const std::vector<Tagged>& tagged(std::string_view tag) const;

  /// Appends to `out` the components of every class for which `isA` holds, in creation order (by
  /// object, then component), blanks left out. `query` names the test (T, for "T and what derives
  /// from it") and must always come with the same `isA`.
  void ofClass(std::type_index query, bool (*isA)(const Component&), std::vector<Component*>& out) const;

  /// Gives every class room for a few more members, so that a component added while the game plays
  /// (a tween replaced each time its panel shows) finds room. Done once a scene is loaded.
  void makeRoom();

  /// True when entries were blanked since the last sweep.
  bool dirty() const { return dirty_; }
  /// Sweeps the blanks out of every list.
  void compact();

private:
  struct Member {
    Component* component;  // null once it left
    std::uint64_t objectOrder;
    std::uint64_t order;
    bool operator<(const Member& other) const {
      return objectOrder != other.objectOrder ? objectOrder < other.objectOrder : order < other.order;
    }
  };
  struct ClassList {
    std::vector<Member> members;
  };
  /// What a class query has found: the lists of the classes that pass its test, and how many of
  /// all lists it has looked at. A list is judged by one of its members, so one that is empty when
  /// first seen waits among the undecided.
  struct Query {
    std::vector<const ClassList*> matches;
    std::vector<const ClassList*> undecided;
    std::size_t seen = 0;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  void insertTagged(Object& object);
  void blankTagged(Object& object, std::string_view tag);
  const Query& resolve(std::type_index query, bool (*isA)(const Component&)) const;

  std::unordered_map<std::string, std::vector<Tagged>, Hash, std::equal_to<>> tags_;
  std::vector<std::unique_ptr<ClassList>> classLists_;  // in the order the classes first came
  std::unordered_map<std::type_index, ClassList*> classOf_;
  mutable std::unordered_map<std::type_index, Query> queries_;
  mutable std::vector<Member> merged_;
  std::uint64_t nextOrder_ = 1;
  bool dirty_ = false;
};

}  // namespace platform
