/*
 * Checks the intro's wave and swing tables and its colour band against known values. A table case
 * is a run of indices, both ends included, that share one value. Loops over a wider range then
 * check the bounds of the wave and the symmetry of the swing.
 */
#include <gtest/gtest.h>

#include "intro/data/tables.h"
#include "intro/effects/scroller.h"

namespace {

struct range_case_t {
    int first, last, value;
};

TEST(WaveTable, ValuesAtKnownPlaces)
{
    const range_case_t cases[] = {
        {0, 0, 28},     {56, 56, 54},  {57, 71, 55},  {72, 72, 54},  {127, 127, 28}, {128, 128, 27},
        {129, 129, 27}, {184, 184, 1}, {185, 199, 0}, {200, 200, 1}, {255, 255, 27},
    };
    for (const range_case_t &c : cases)
        for (int k = c.first; k <= c.last; k++)
            EXPECT_EQ(wave_table[k], c.value) << "k = " << k;
    for (int k = 0; k < WAVE_TABLE_SIZE; k++) {
        EXPECT_GE(wave_table[k], 0) << k;
        EXPECT_LE(wave_table[k], 55) << k;
    }
}

TEST(SwingTable, ValuesAtKnownPlaces)
{
    const range_case_t cases[] = {
        {0, 0, 0}, {1, 1, 3}, {30, 34, 58}, {32, 32, 58}, {64, 64, 0}, {94, 98, -58}, {127, 127, -3},
    };
    for (const range_case_t &c : cases)
        for (int i = c.first; i <= c.last; i++)
            EXPECT_EQ(swing_table[i], c.value) << "i = " << i;
    // The second half mirrors the first with the sign turned: entry 1 is 3, so entry 127 is -3.
    // Entry 64 would mirror itself, so the cases above check it.
    for (int i = 1; i < 64; i++)
        EXPECT_EQ(swing_table[128 - i], -swing_table[i]) << i;
}

TEST(ColourBand, CyanToBlueAndBack)
{
    // Green moves by 16 a step, so c = 8 gives 255 - 8 * 16 = 127. The lowest value, 15, comes
    // twice, at 15 and 16, before the climb.
    struct {
        int c;
        uint8_t r, g, b;
    } const cases[] = {
        {0, 15, 255, 255}, {1, 15, 239, 255}, {8, 15, 127, 255},  {15, 15, 15, 255},
        {16, 15, 15, 255}, {17, 15, 31, 255}, {31, 15, 255, 255},
    };
    for (const auto &c : cases) {
        uint8_t rgb[3];
        band_colour(c.c, rgb);
        EXPECT_EQ(rgb[0], c.r) << c.c;
        EXPECT_EQ(rgb[1], c.g) << c.c;
        EXPECT_EQ(rgb[2], c.b) << c.c;
    }
}

}   // namespace
