// Free lists of memory blocks by power-of-two size class, behind one lock: what the game's block
// cache and Bullet's heap both keep the blocks they take back on, to hand them out again.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <mutex>

namespace platform {

template <unsigned SmallestClass, unsigned LargestClass>
class FreeLists {
public:
  static constexpr unsigned smallestClass = SmallestClass;
  static constexpr unsigned largestClass = LargestClass;

  /// The class of a block of `size` bytes (its size is 2 to the class), or 0 when it is larger than
  /// the largest class.
  static unsigned classOf(std::size_t size) {
    if (size > (std::size_t{1} << largestClass)) return 0;
    return std::max(smallestClass, static_cast<unsigned>(std::bit_width(std::max<std::size_t>(size, 1) - 1)));
  }

  /// A block taken back earlier on class `cls`'s list, or null when the list is empty.
  void* pop(unsigned cls) {
    std::lock_guard lock(mutex_);
    FreeBlock* block = free_[cls];
    if (block) free_[cls] = block->next;
    return block;
  }

  /// Puts `block` on class `cls`'s list; its first bytes hold the link while it waits there.
  void push(void* block, unsigned cls) {
    std::lock_guard lock(mutex_);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
  }

private:
  struct FreeBlock {
    FreeBlock* next;
  };

  std::mutex mutex_;  // a scene may be staged on a loading thread while the game plays
  std::array<FreeBlock*, largestClass + 1> free_{};
};

}  // namespace platform
