#include "platform/base/BlockCache.h"

#include "platform/base/FreeLists.h"

#include <cstdlib>
#include <new>

namespace platform::BlockCache {

namespace {

// Blocks are powers of two from 32 bytes to 8 KB; larger ones come and go through the system heap.
// Under AddressSanitizer every block does, so that a use after free is still caught.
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

using Lists = FreeLists<5, 13>;

Lists& lists() {
  static Lists* instance = new Lists;  // never destroyed: blocks may come back while the process exits
  return *instance;
}

// The list a block of `size` bytes belongs to, or 0 for one the system heap handles.
unsigned classOf(std::size_t size) { return keepBlocks ? Lists::classOf(size) : 0; }

}  // namespace

void* allocate(std::size_t size) {
  const unsigned cls = classOf(size);
  if (cls == 0) return ::operator new(size);
  if (void* block = lists().pop(cls)) return block;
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
  lists().push(block, cls);
}

}  // namespace platform::BlockCache
