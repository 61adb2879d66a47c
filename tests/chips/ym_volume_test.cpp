// The YM-2149 output-stage table of 5-bit DAC steps: the measured rows, the 4-bit table
// kept exactly at the steps of the fixed levels, its mixing properties, and the chip's half
// of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "chips/ym2149.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_volume_table.h"

using namespace vexa;

namespace {

// The 4-bit table as it was before the DAC had 32 steps.
const uint16_t TABLE_4BIT[4096] = {
#include "chips/ym2149/ym_volume_4bit.inc"
};

int at_steps(int a, int b, int c) { return ym_volume_table[a << 10 | b << 5 | c]; }
// The entry of three fixed 4-bit levels, each on its step 2n + 1.
int at(int a, int b, int c) { return at_steps(2 * a + 1, 2 * b + 1, 2 * c + 1); }

struct Row {
    const char *what;
    int (*entry)(int level);
    std::array<int, 16> values;
};

const Row ROWS[] = {
    {"one channel",
     [](int l) { return at(l, 0, 0); },
     {0, 110, 230, 355, 582, 801, 1227, 1701, 2471, 3403, 5071, 6940, 10426, 14762, 23799, 36754}},
    {"two channels",
     [](int l) { return at(l, l, 0); },
     {0, 258, 528, 806, 1221, 1684, 2505, 3369, 4903, 6639, 9705, 13142, 19381, 26964, 41133, 56457}},
    {"three channels",
     [](int l) { return at(l, l, l); },
     {0, 414, 832, 1261, 1860, 2616, 3741, 5139, 7224, 9906, 13892, 18898, 26359, 35979, 50235, 65535}},
    {"A at 15 plus B",
     [](int l) { return at(15, l, 0); },
     {36754, 36757, 36760, 36777, 36780, 36797, 36803, 36828, 36891, 37047, 37567, 38445, 40473, 43346, 49230, 56457}},
};

TEST(YmVolume, MeasuredRowsAreHeldExactly)
{
    for (const Row &row : ROWS) {
        for (int l = 0; l < 16; ++l) {
            EXPECT_EQ(row.entry(l), row.values[l]) << row.what << " at level " << l;
        }
    }
}

// Step 2n + 1 is 4-bit level n; step 0 (a closed gate) gives what step 1 (level 0) gives,
// so a sound that never uses the envelope makes the levels it made before.
TEST(YmVolume, FourBitPointsAreTheFourBitTable)
{
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
            for (int c = 0; c < 16; ++c) {
                const int old = TABLE_4BIT[a << 8 | b << 4 | c];
                ASSERT_EQ(at(a, b, c), old) << a << " " << b << " " << c;
                ASSERT_EQ(at_steps(a ? 2 * a + 1 : 0, 2 * b + 1, c ? 2 * c + 1 : 0), old) << a << " " << b << " " << c;
            }
        }
    }
}

TEST(YmVolume, SymmetricAndNonDecreasingInEveryStep)
{
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            for (int c = 0; c < 32; ++c) {
                const int v = at_steps(a, b, c);
                ASSERT_EQ(at_steps(a, c, b), v);
                ASSERT_EQ(at_steps(b, a, c), v);
                ASSERT_EQ(at_steps(c, b, a), v);
                if (a < 31) {
                    ASSERT_LE(v, at_steps(a + 1, b, c)) << a << " " << b << " " << c;
                }
            }
        }
    }
    EXPECT_EQ(at_steps(0, 0, 0), 0);
    EXPECT_EQ(at_steps(31, 31, 31), 65535);
}

// The even steps lie strictly between their neighbours wherever those differ.
TEST(YmVolume, EvenStepsLieBetweenTheOddOnes)
{
    for (int s = 2; s < 32; s += 2) {
        for (int b : {0, 7, 31}) {
            const int below = at_steps(s - 1, b, 0), v = at_steps(s, b, 0), above = at_steps(s + 1, b, 0);
            if (above - below >= 2) {
                EXPECT_GT(v, below) << s << " with " << b;
                EXPECT_LT(v, above) << s << " with " << b;
            }
        }
    }
}

TEST(YmVolume, ChannelsDoNotAdd)
{
    EXPECT_LT(at(15, 15, 0), 2 * at(15, 0, 0));   // loud channels compress
    EXPECT_GT(at(1, 1, 0), 2 * at(1, 0, 0));      // quiet ones do not simply add either
}

// The chip's levels are half the table: 0 to 32767, so that a step fits 16 bits.
TEST(YmVolume, ChipLevelsAreHalfTheTable)
{
    EXPECT_EQ(ym_volume(YM_CHAN_A), 18377);
    EXPECT_EQ(ym_volume(YM_CHAN_ALL), 32767);
    for (uint32_t i = 0; i < uint32_t(YM_VOLUME_ENTRIES); ++i)
        ASSERT_EQ(ym_volume(i), ym_volume_table[i] >> 1) << i;
}

}   // namespace
