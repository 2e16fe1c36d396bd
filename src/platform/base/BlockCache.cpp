#include "platform/base/BlockCache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::BlockCache {

namespace {

// Blocks are powers of two from 32 bytes to 8 KB; larger ones come and go through the system heap.
// Under AddressSanitizer every block does, so that a use after free is still caught.
constexpr unsigned smallestClass = 5;
constexpr unsigned largestClass = 13;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool keepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool keepBlocks = false;
#else
constexpr bool keepBlocks = true;
#endif
#else
constexpr bool keepBlocks = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex mutex;  // a scene may be staged on a loading thread while the game plays
  std::array<FreeBlock*, largestClass + 1> free{};
};

Lists& lists() {
  static Lists* instance = new Lists;  // never destroyed: blocks may come back while the process exits
  return *instance;
}

// The list a block of `size` bytes belongs to, or 0 for one the system heap handles.
unsigned classOf(std::size_t size) {
  if (!keepBlocks || size > (std::size_t{1} << largestClass)) return 0;
  return std::max(smallestClass, static_cast<unsigned>(std::bit_width(std::max<std::size_t>(size, 1) - 1)));
}

}  // namespace

void* allocate(std::size_t size) {
  const unsigned cls = classOf(size);
  if (cls == 0) return ::operator new(size);
  Lists& l = lists();
  {
    std::lock_guard lock(l.mutex);
    if (FreeBlock* b = l.free[cls]) {
      l.free[cls] = b->next;
      return b;
    }
  }
  void* block = std::malloc(std::size_t{1} << cls);
  if (!block) throw std::bad_alloc();
  return block;
}

void release(void* block, std::size_t size) noexcept {
  if (!block) return;
  const unsigned cls = classOf(size);
  if (cls == 0) {
    ::operator delete(block, size);
    return;
  }
  Lists& l = lists();
  std::lock_guard lock(l.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = l.free[cls];
  l.free[cls] = b;
}

}  // namespace platform::BlockCache
