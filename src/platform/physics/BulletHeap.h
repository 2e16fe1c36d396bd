// Where Bullet's memory comes from: blocks kept on free lists by size and handed out again, so the
// collision pairs that start and end as bodies meet and part (each with its own arrays of child
// algorithms and manifolds) reuse the memory of pairs that ended instead of going to the system heap
// every time. Freed blocks stay with the heap for the life of the process.
#pragma once

#include <cstddef>

namespace platform {

class BulletHeap {
public:
  /// Hands Bullet's allocations to the heap. Done once, before Bullet allocates anything (while the
  /// program starts), since a block must go back to the allocator it came from.
  static void install();

  /// A block of at least `size` bytes aligned to `alignment` (a power of two).
  static void* allocate(std::size_t size, int alignment);
  /// Takes back a block from `allocate`; null is ignored.
  static void release(void* block);
};

}  // namespace platform
