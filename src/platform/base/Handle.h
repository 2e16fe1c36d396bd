// Handles to engine-owned things (objects and components) that know when their target is gone.
// Every live object and component holds a slot in its engine's HandleTable; destroying it bumps the
// slot's generation, so old handles read as null instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class HandleTable;

/// Base of everything a handle can point at. The engine assigns the slot when the thing is made.
class Tracked {
public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

  HandleTable* handleTable() const { return table_; }
  std::uint32_t slotIndex() const { return index_; }
  std::uint32_t slotGeneration() const { return generation_; }

private:
  friend class HandleTable;
  HandleTable* table_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Slot table of one engine. Owned by the engine; a handle must not outlive the engine it came from.
class HandleTable {
public:
  /// Gives `thing` a slot; its handles are valid until `release`.
  void track(Tracked& thing) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({nullptr, 1});
    }
    slots_[index].target = &thing;
    thing.table_ = this;
    thing.index_ = index;
    thing.generation_ = slots_[index].generation;
  }
  /// Ends every handle to `thing`. Called by the engine just before the thing is deleted.
  void release(Tracked& thing) {
    if (thing.table_ != this) return;
    Slot& slot = slots_[thing.index_];
    if (slot.target != &thing) return;
    slot.target = nullptr;
    ++slot.generation;
    free_.push_back(thing.index_);
    thing.table_ = nullptr;
  }
  /// The live thing in a slot, or null if the slot's generation moved on.
  Tracked* resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.target : nullptr;
  }

private:
  struct Slot {
    Tracked* target;
    std::uint32_t generation;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

/// A handle to an object or component of type T. Reads as null once the target is destroyed.
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target && target->handleTable()) {
      table_ = target->handleTable();
      index_ = target->slotIndex();
      generation_ = target->slotGeneration();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null if there is none or it has been destroyed.
  T* get() const {
    if (!table_) return nullptr;
    return static_cast<T*>(table_->resolve(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { table_ = nullptr; }

private:
  HandleTable* table_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace platform
