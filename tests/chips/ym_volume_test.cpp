// The YM-2149 output-stage table: the fixed 4-bit levels on their measured rows and the
// 4-bit table exactly, the envelope's 32 DAC steps on the 5-bit row measured on an ST (all
// distinct), the mixing properties, and the chip's half of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "chips/ym2149.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_volume_table.h"

using namespace vexa;

namespace {

// The 4-bit table as it was before the DAC had 32 steps.
const uint16_t TABLE_4BIT[4096] = {
#include "chips/ym2149/ym_volume_4bit.inc"
};

constexpr int N = YM_VOLUME_CODES;
int at_codes(int a, int b, int c) { return ym_volume_table[(a * N + b) * N + c]; }
// The entry of three fixed 4-bit levels.
int fixed_code(int l) { return int(ym_fixed_code(uint32_t(l))); }
int at(int a, int b, int c) { return at_codes(fixed_code(a), fixed_code(b), fixed_code(c)); }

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

// Every mix of fixed levels is the 4-bit table's entry, so a sound that never uses the
// envelope makes the levels it always made.
TEST(YmVolume, FixedLevelsAreTheFourBitTable)
{
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
            for (int c = 0; c < 16; ++c)
                ASSERT_EQ(at(a, b, c), TABLE_4BIT[a << 8 | b << 4 | c]) << a << " " << b << " " << c;
        }
    }
}

// The 5-bit DAC row measured on an ST, one channel, normalised to 65535 at step 31.
const int PUBLISHED[32] = {0,     369,   438,   521,   619,   735,   874,   1039,  1234,  1467, 1744,
                           2072,  2463,  2927,  3479,  4135,  4914,  5841,  6942,  8250,  9806, 11654,
                           13851, 16462, 19565, 23253, 27636, 32845, 39037, 46395, 55141, 65535};

// The envelope's 32 steps on one channel are the measured row (to rounding), each a level
// of its own, step 31 being fixed level 15; beside another channel they stay in order.
TEST(YmVolume, EnvelopeStepsFollowTheMeasuredRow)
{
    const int top = at_codes(31, 0, 0);
    EXPECT_EQ(top, at(15, 0, 0));
    std::set<int> levels;
    for (int s = 0; s < 32; ++s) {
        const int v = at_codes(s, 0, 0);
        levels.insert(v);
        EXPECT_NEAR(double(v) * 65535 / top, PUBLISHED[s], 1.5 + PUBLISHED[s] * 2e-4) << "step " << s;
    }
    EXPECT_EQ(levels.size(), 32u) << "32 distinct levels";
    for (int other : {0, fixed_code(7), 20})
        for (int s = 1; s < 32; ++s)
            EXPECT_GT(at_codes(s, other, 0), at_codes(s - 1, other, 0)) << s << " beside " << other;
}

TEST(YmVolume, SymmetricAndNonDecreasingInEveryCode)
{
    for (int a = 0; a < N; ++a) {
        for (int b = 0; b < N; ++b) {
            for (int c = 0; c < N; ++c) {
                const int v = at_codes(a, b, c);
                ASSERT_EQ(at_codes(a, c, b), v);
                ASSERT_EQ(at_codes(b, a, c), v);
                ASSERT_EQ(at_codes(c, b, a), v);
                if (a < 31 || (a >= YM_VOLUME_FIXED && a < N - 1)) {
                    ASSERT_LE(v, at_codes(a + 1, b, c)) << a << " " << b << " " << c;
                }
            }
        }
    }
    EXPECT_EQ(at_codes(0, 0, 0), 0);
    EXPECT_EQ(at(15, 15, 15), 65535);
    EXPECT_EQ(at_codes(31, 31, 31), 65535);
}

TEST(YmVolume, ChannelsDoNotAdd)
{
    EXPECT_LT(at(15, 15, 0), 2 * at(15, 0, 0));   // loud channels compress
    EXPECT_GT(at(1, 1, 0), 2 * at(1, 0, 0));      // quiet ones do not simply add either
}

// The chip's levels are half the table: 0 to 32767, so that a step fits 16 bits.
TEST(YmVolume, ChipLevelsAreHalfTheTable)
{
    const uint32_t f15 = ym_fixed_code(15);
    EXPECT_EQ(ym_volume(f15 << 2 * YM_CHAN_BITS), 18377);
    EXPECT_EQ(ym_volume(f15 * YM_CHAN_EACH), 32767);
    for (uint32_t a = 0; a < uint32_t(N); ++a)
        for (uint32_t b = 0; b < uint32_t(N); ++b)
            for (uint32_t c = 0; c < uint32_t(N); c += 5)
                ASSERT_EQ(ym_volume(a << 12 | b << 6 | c), at_codes(int(a), int(b), int(c)) >> 1) << a << b << c;
}

}   // namespace
