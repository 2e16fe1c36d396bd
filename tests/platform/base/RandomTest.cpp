/*
 * Checks the random number source for repeatable sequences, range limits and even spread.
 * Sequences are compared by running two generators from equal seeds side by side, which works only
 * while both make the same draws in the same order. The range tests use fixed seeds, so a failure
 * comes back on the next run.
 */
#include "platform/base/Random.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <vector>

namespace platform {
namespace {

// A mixed run of both kinds of draw, as the game makes them.
std::vector<double> drawMixed(Random& random, int count)
{
    std::vector<double> result;
    for (int i = 0; i < count; ++i) {
        // Two separate statements fix the order of the draws. A double holds each float and int
        // exactly, so the callers can compare whole runs with ==.
        result.push_back(random.range(-10.0f, 10.0f));
        result.push_back(random.range(0, 1000));
    }
    return result;
}

TEST(RandomTest, SameSeedGivesTheSameSequence)
{
    Random one(1234);
    Random two(1234);
    EXPECT_EQ(drawMixed(one, 500), drawMixed(two, 500));

    Random other(1235);
    Random reference(1234);
    EXPECT_NE(drawMixed(other, 50), drawMixed(reference, 50));
}

TEST(RandomTest, ReseedStartsTheSequenceAgain)
{
    Random random(99);
    const auto first = drawMixed(random, 100);
    random.reseed(99);
    EXPECT_EQ(drawMixed(random, 100), first);
    // The generator has already made 200 draws here, so matching a fresh one shows that reseed
    // leaves nothing of the earlier state behind.
    random.reseed(7);
    Random fresh(7);
    EXPECT_EQ(drawMixed(random, 100), drawMixed(fresh, 100));
}

struct IntRange {
    int min;
    int max;
};

void PrintTo(const IntRange& range, std::ostream* out)
{
    *out << "[" << range.min << ", " << range.max << ")";
}

class RandomIntRangeTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, StaysInTheHalfOpenRange)
{
    const auto [min, max] = GetParam();
    Random random(42);
    // Widened before subtracting, since INT_MAX - INT_MIN is 4294967295 and would overflow an int.
    const long long span = static_cast<long long>(max) - min;
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int value = random.range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LT(value, max);
        seen.insert(value);
    }
    // Small ranges must yield each value: {-3, 4} has a span of 7 and so needs 7 distinct values.
    // Wide ranges cannot be covered by 20000 draws, so they only have to show variety.
    if (span <= 16) {
        EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value occurs";
    } else {
        EXPECT_GT(seen.size(), 1000u) << "not stuck on a few values";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 10}, IntRange{-3, 4}, IntRange{5, 6}, IntRange{0, 2},
                                           IntRange{INT_MIN, INT_MIN + 3}, IntRange{INT_MAX - 3, INT_MAX},
                                           IntRange{-1000000, 1000000}, IntRange{INT_MIN, INT_MAX}));

TEST(RandomTest, EmptyIntRangeReturnsTheMinimumWithoutADraw)
{
    Random random(5);
    // Keeps the same seed but skips the three empty ranges. If one of those used up a draw, the
    // last comparison would be off by one.
    Random twin(5);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, -3), 5);
    EXPECT_EQ(random.range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(random.range(0, 1000000), twin.range(0, 1000000)) << "the sequence did not move";
}

TEST(RandomTest, IntValuesAreEvenlySpread)
{
    Random random(2024);
    std::array<int, 10> counts{};
    for (int i = 0; i < 100000; ++i) {
        ++counts[static_cast<std::size_t>(random.range(0, 10))];
    }
    for (int count : counts) {
        // The standard deviation of a count is about 95 (the root of 100000 * 0.1 * 0.9), so 500
        // leaves room for chance but not for a real bias.
        EXPECT_NEAR(count, 10000, 500);
    }
}

struct FloatRange {
    float min;
    float max;
};

void PrintTo(const FloatRange& range, std::ostream* out)
{
    *out << "[" << range.min << ", " << range.max << "]";
}

class RandomFloatRangeTest : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRangeTest, StaysInTheClosedRange)
{
    const auto [min, max] = GetParam();
    // The bounds may come in reverse, as in {3, -3}, where the values must lie between -3 and 3.
    const float lowest = std::fmin(min, max);
    const float highest = std::fmax(min, max);
    Random random(7);
    for (int i = 0; i < 20000; ++i) {
        const float value = random.range(min, max);
        // For {-FLT_MAX, FLT_MAX} the width max - min is infinite in float, so a plain min + width
        // * fraction would fail here.
        ASSERT_TRUE(std::isfinite(value));
        ASSERT_GE(value, lowest);
        ASSERT_LE(value, highest);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         ::testing::Values(FloatRange{0.0f, 1.0f}, FloatRange{-2.5f, 2.5f}, FloatRange{1.0f, 1.0f},
                                           FloatRange{100.0f, 100.0001f}, FloatRange{-FLT_MAX, FLT_MAX},
                                           FloatRange{3.0f, -3.0f}, FloatRange{1e-30f, 2e-30f}));

TEST(RandomTest, FloatValuesCoverTheRange)
{
    Random random(31);
    // Both start at the opposite end of the range, so that the draws alone decide them.
    float smallest = 1.0f;
    float largest = 0.0f;
    double sum = 0.0;
    constexpr int count = 100000;
    for (int i = 0; i < count; ++i) {
        const float value = random.range(0.0f, 1.0f);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
        sum += value;
    }
    EXPECT_LT(smallest, 0.001f);
    EXPECT_GT(largest, 0.999f);
    EXPECT_NEAR(sum / count, 0.5, 0.01);
    EXPECT_EQ(random.range(2.0f, 2.0f), 2.0f);
}

} // namespace
} // namespace platform
