// YM-2149 noise: a long stretch of advances that no one heard is made as a jump along the
// shift register's sequence; the register and the bits it takes in next must be those of
// advancing one step at a time, for every count around the jump's threshold and the cycle.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "chips/internal/chip_set.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

using namespace vexa;

namespace {

// The register and the 40 bits after it, from `start` after n advances one at a time.
uint64_t stepped(uint32_t start, uint32_t n)
{
    ym_noise_t g = {0, 8, YM_LFSR_BITS, start};
    for (uint32_t i = 0; i < n % YM_LFSR_MASK; ++i)
        ym_noise_advance(g, 1);
    ym_noise_extend(g, 57);
    return g.bits & ((uint64_t(1) << 57) - 1);
}

// The same through the chip: n advances due before the cycle it is brought to.
uint64_t synced(uint32_t start, uint32_t n)
{
    ym_t &ym = ym_now();
    ym.noise = {0, 8, YM_LFSR_BITS, start};
    ym_noise_sync(ym, int64_t(n) * 8);
    EXPECT_EQ(ym.noise.next, int64_t(n) * 8);
    ym_noise_extend(ym.noise, 57);
    return ym.noise.bits & ((uint64_t(1) << 57) - 1);
}

TEST(YmNoiseJump, SameAsAdvancingOneByOne)
{
    std::vector<uint32_t> counts = {0,    1,    2,     17,    63,     64,     511,    512,    513,    514,    1000,
                                    4095, 4096, 65535, 65536, 131069, 131070, 131071, 131072, 262143, 1000000};
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i)
        counts.push_back(rng() % 300000);
    const uint32_t starts[] = {1, 0x1FFFF, 0x12345, 0x00010};
    for (const uint32_t start : starts)
        for (const uint32_t n : counts)
            ASSERT_EQ(synced(start, n), stepped(start, n)) << "from 0x" << std::hex << start << std::dec << ", " << n;
}

}   // namespace
