// The engine's seeded random numbers: the same seed gives the same sequence on every run of the
// same build, which keeps automation scripts and tests repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    /// Starts the sequence that `seed` selects.
    explicit Random(std::uint64_t seed);

    /// Restarts at the beginning of the sequence that `seed` selects.
    void reseed(std::uint64_t seed);

    /// A float in the closed range [minInclusive, maxInclusive]; both ends can occur. With the ends
    /// swapped the result lies between them all the same. Advances the sequence by one draw.
    float range(float minInclusive, float maxInclusive);

    /// An int in the half-open range [minInclusive, maxExclusive), every value equally likely;
    /// returns minInclusive when maxExclusive <= minInclusive (and then draws nothing).
    int range(int minInclusive, int maxExclusive);

private:
    // The engine's algorithm is fixed by the standard; the mapping to ranges is ours, since the
    // standard distributions give different numbers with different standard libraries.
    std::mt19937_64 engine_;
};

} // namespace platform
