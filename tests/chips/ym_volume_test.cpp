// The YM-2149 output-stage table: the measured rows, its mixing properties and the scaling
// done at initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "chips/ym2149.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_volume_table.h"

namespace {

int at(int a, int b, int c) { return ym_volume_table[a << 8 | b << 4 | c]; }

struct Row {
    const char *what;
    int (*entry)(int level);
    std::array<int, 16> values;
};

const Row ROWS[] = {
    {"one channel", [](int l) { return at(l, 0, 0); },
     {0, 110, 230, 355, 582, 801, 1227, 1701, 2471, 3403, 5071, 6940, 10426, 14762, 23799, 36754}},
    {"two channels", [](int l) { return at(l, l, 0); },
     {0, 258, 528, 806, 1221, 1684, 2505, 3369, 4903, 6639, 9705, 13142, 19381, 26964, 41133,
      56457}},
    {"three channels", [](int l) { return at(l, l, l); },
     {0, 414, 832, 1261, 1860, 2616, 3741, 5139, 7224, 9906, 13892, 18898, 26359, 35979, 50235,
      65535}},
    {"A at 15 plus B", [](int l) { return at(15, l, 0); },
     {36754, 36757, 36760, 36777, 36780, 36797, 36803, 36828, 36891, 37047, 37567, 38445, 40473,
      43346, 49230, 56457}},
};

TEST(YmVolume, MeasuredRowsAreHeldExactly) {
    for (const Row &row : ROWS) {
        for (int l = 0; l < 16; ++l) {
            EXPECT_EQ(row.entry(l), row.values[l]) << row.what << " at level " << l;
        }
    }
}

TEST(YmVolume, SymmetricAndNonDecreasingInEveryLevel) {
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
            for (int c = 0; c < 16; ++c) {
                const int v = at(a, b, c);
                ASSERT_EQ(at(a, c, b), v);
                ASSERT_EQ(at(b, a, c), v);
                ASSERT_EQ(at(c, b, a), v);
                if (a < 15) {
                    ASSERT_LE(v, at(a + 1, b, c)) << a << b << c;
                }
            }
        }
    }
    EXPECT_EQ(at(0, 0, 0), 0);
    EXPECT_EQ(at(15, 15, 15), 65535);
}

TEST(YmVolume, ChannelsDoNotAdd) {
    EXPECT_LT(at(15, 15, 0), 2 * at(15, 0, 0));   // loud channels compress
    EXPECT_GT(at(1, 1, 0), 2 * at(1, 0, 0));      // quiet ones do not simply add either
}

// The chip's levels are half the table: 0 to 32767, so that a step fits 16 bits.
TEST(YmVolume, InitScalesToTheChipRange) {
    ym_init();
    EXPECT_EQ(ym.volume[0xF00], 18377);
    EXPECT_EQ(ym.volume[0xFFF], 32767);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(ym.volume[i], ym_volume_table[i] >> 1) << i;
    ym_init();   // a second initialisation leaves the levels as they are
    EXPECT_EQ(ym.volume[0xFFF], 32767);
}

}  // namespace
