#include "platform/base/Random.h"

#include <algorithm>

namespace platform {

Random::Random(std::uint64_t seed) : engine_(seed) {}

void Random::reseed(std::uint64_t seed)
{
    engine_.seed(seed);
}

float Random::range(float minInclusive, float maxInclusive)
{
    // 24 random bits over 2^24 - 1 steps: a float mantissa's worth, and both 0 and 1 reachable.
    constexpr double steps = static_cast<double>((std::uint64_t{1} << 24) - 1);
    const double unit = static_cast<double>(engine_() >> 40) / steps;
    // In double the span of any two finite floats is finite and the result rounds once.
    const double low = minInclusive;
    const double result = low + (static_cast<double>(maxInclusive) - low) * unit;
    const float lowest = std::min(minInclusive, maxInclusive);
    const float highest = std::max(minInclusive, maxInclusive);
    // Rounding to float must not step outside the range the caller asked for.
    return std::clamp(static_cast<float>(result), lowest, highest);
}

int Random::range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejecting the lowest (2^64 mod span) draws leaves a multiple of span, so the remainder is
    // exactly uniform.
    const std::uint64_t rejectBelow = (0 - span) % span;
    std::uint64_t draw = engine_();
    while (draw < rejectBelow) {
        draw = engine_();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

} // namespace platform
