#include "platform/physics/BulletHeap.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace platform::tests {
namespace {

bool aligned(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

TEST(BulletHeapTest, BlocksAreAlignedDistinctAndWhollyUsableAndAFreedBlockIsHandedOutAgain) {
  struct Case {
    std::size_t size;
    int alignment;
  };
  // Below the smallest list, at and across list edges, larger than the largest (straight to the
  // system heap), and a wider alignment than the lists give.
  const Case cases[] = {{1, 16}, {32, 16}, {33, 16}, {4096, 16}, {65536, 16}, {65537, 16}, {200000, 16}, {100, 64}};
  std::vector<void*> blocks;
  for (const Case& c : cases) {
    void* p = BulletHeap::allocate(c.size, c.alignment);
    SCOPED_TRACE(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(aligned(p, static_cast<std::size_t>(c.alignment)));
    std::memset(p, 0xab, c.size);  // a block shorter than asked for, or overlapping another, shows under ASan
    blocks.push_back(p);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i)
    for (std::size_t j = i + 1; j < blocks.size(); ++j) EXPECT_NE(blocks[i], blocks[j]);
  for (void* p : blocks) BulletHeap::release(p);
  BulletHeap::release(nullptr);

  // A pair that starts after another ended takes the same memory back.
  void* first = BulletHeap::allocate(200, 16);
  BulletHeap::release(first);
  void* again = BulletHeap::allocate(180, 16);
  EXPECT_EQ(again, first);
  BulletHeap::release(again);
}

}  // namespace
}  // namespace platform::tests
