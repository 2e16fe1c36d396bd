// Memory for what the game makes and ends over and over while it plays (components, the coroutine
// frames of sequences): blocks kept on free lists by size and handed out again, so that a tween
// replaced or a sequence started in the middle of a level takes the memory of one that ended
// instead of going to the system heap. Freed blocks stay with the cache for the life of the process.
#pragma once

#include <cstddef>

namespace platform::BlockCache {

/// A block of at least `size` bytes, aligned as the system heap aligns (16 bytes).
void* allocate(std::size_t size);
/// Takes back a block from `allocate`, given the same `size`; null is ignored.
void release(void* block, std::size_t size) noexcept;

}  // namespace platform::BlockCache
