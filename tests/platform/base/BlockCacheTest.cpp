// The block cache: every block holds the bytes asked for, blocks alive together never overlap
// (across the sizes where one list ends and the next begins, and beyond the largest), and a block
// given back is what the next request of its size gets.
#include "platform/base/BlockCache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::tests {
namespace {

TEST(BlockCacheTest, BlocksAliveTogetherHoldTheirSizeWithoutOverlapping) {
  const std::vector<std::size_t> sizes{1, 16, 31, 32, 33, 63, 64, 65, 1000, 4096, 4097, 8192, 8193, 100000};
  for (int round = 0; round < 2; ++round) {  // the second round takes blocks the first gave back
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      auto* block = static_cast<unsigned char*>(BlockCache::allocate(sizes[i]));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << sizes[i];
      for (std::size_t k = 0; k < sizes[i]; ++k) block[k] = static_cast<unsigned char>(i + k);
      blocks.push_back(block);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
      for (std::size_t k = 0; k < sizes[i]; ++k)
        ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i + k)) << "block of " << sizes[i] << " bytes, byte " << k;
    for (std::size_t i = 0; i < sizes.size(); ++i) BlockCache::release(blocks[i], sizes[i]);
  }
  BlockCache::release(nullptr, 64);
}

TEST(BlockCacheTest, ABlockGivenBackIsTheNextOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer every block goes to the system heap";
#endif
  void* first = BlockCache::allocate(200);
  BlockCache::release(first, 200);
  void* again = BlockCache::allocate(250);  // the same list: up to 256 bytes
  EXPECT_EQ(again, first);
  BlockCache::release(again, 250);
}

}  // namespace
}  // namespace platform::tests
