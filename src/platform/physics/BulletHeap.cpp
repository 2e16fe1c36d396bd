#include "platform/physics/BulletHeap.h"

#include "platform/base/FreeLists.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace platform {

namespace {

// Block sizes are powers of two from 32 bytes to 64 KB; larger blocks (a big mesh's arrays) come
// and go straight through the system heap.
using Lists = FreeLists<5, 16>;
constexpr std::uint32_t direct = 0xffffffffu;
// The first pairs of the program's first level find nothing freed yet: the lists up to 4 KB start
// with 16 KB of blocks each (the small blocks, asked for most, by the hundred), so those pairs do
// not go to the system heap in the middle of play either.
constexpr unsigned largestStocked = 12;
constexpr std::size_t stockedBytes = 16 * 1024;
// The header in front of a block of the lists: the system heap's 16-byte alignment carries over.
constexpr std::size_t listOffset = 16;

// Each block starts with a header of `offset` bytes (at least 16, so the system heap's 16-byte
// alignment carries over); its last 8 bytes say which list the block returns to and how far the
// start of the allocation lies before the pointer handed out.
struct Tag {
  std::uint32_t sizeClass;
  std::uint32_t offset;
};

Lists& lists() {
  static Lists* instance = new Lists;  // never destroyed: Bullet may free blocks while the process exits
  return *instance;
}

Tag& tagOf(void* user) { return *reinterpret_cast<Tag*>(static_cast<char*>(user) - sizeof(Tag)); }

// A new block of class `cls` from the system heap.
void* makeBlock(unsigned cls) {
  char* raw = static_cast<char*>(std::malloc(listOffset + (std::size_t{1} << cls)));
  if (!raw) throw std::bad_alloc();
  void* user = raw + listOffset;
  tagOf(user) = {cls, static_cast<std::uint32_t>(listOffset)};
  return user;
}

void* bulletAllocate(std::size_t size, int alignment) { return BulletHeap::allocate(size, alignment); }
void bulletRelease(void* block) { BulletHeap::release(block); }

}  // namespace

void BulletHeap::install() {
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&bulletAllocate, &bulletRelease);
    for (unsigned cls = Lists::smallestClass; cls <= largestStocked; ++cls)
      for (std::size_t i = 0; i < (stockedBytes >> cls); ++i) release(makeBlock(cls));
    return true;
  }();
  (void)installed;
}

void* BulletHeap::allocate(std::size_t size, int alignment) {
  const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
  const std::size_t offset = align;  // a whole alignment unit keeps the pointer handed out aligned
  const std::size_t need = std::max<std::size_t>(size, 1);
  if (const unsigned cls = Lists::classOf(need); align == 16 && cls != 0) {
    if (void* block = lists().pop(cls)) return block;
    return makeBlock(cls);
  }
  char* raw = static_cast<char*>(std::aligned_alloc(align, offset + ((need + align - 1) / align) * align));
  if (!raw) throw std::bad_alloc();
  void* user = raw + offset;
  tagOf(user) = {direct, static_cast<std::uint32_t>(offset)};
  return user;
}

void BulletHeap::release(void* block) {
  if (!block) return;
  const Tag tag = tagOf(block);
  if (tag.sizeClass == direct) {
    std::free(static_cast<char*>(block) - tag.offset);
    return;
  }
  // The tag sits in the header, in front of the block, so the list link may take the block's start.
  lists().push(block, tag.sizeClass);
}

}  // namespace platform
