// What every sound chip of the library offers, so that the player drives them all alike:
//   - an io_plugin_t that attaches it to the bus (cpu/korva.h); it leaves the slots it has
//     no use for empty, and the bus splits a long access into two word accesses;
//   - <chip>_init() and <chip>_reset(), 0 on success;
//   - for a chip that renders sound, <chip>_sampling_rate(rate): 0 queries, any other rate
//     is clamped to CHIP_RATE_MIN..CHIP_RATE_MAX, set, and returned. Until a rate is set a
//     chip renders at CHIP_RATE_DEFAULT.
#pragma once
#include <cstdint>

namespace vexa {

constexpr uint32_t CHIP_RATE_MIN = 6000;
constexpr uint32_t CHIP_RATE_MAX = 50000;
constexpr uint32_t CHIP_RATE_DEFAULT = 44100;

// The rate a sampling rate setter sets for a nonzero `rate`.
constexpr uint32_t chip_rate_clamp(uint32_t rate)
{
    return rate < CHIP_RATE_MIN ? CHIP_RATE_MIN : rate > CHIP_RATE_MAX ? CHIP_RATE_MAX : rate;
}

}   // namespace vexa
