/*
 * Pins the numbers behind three effects without opening a display: the logo's conversion to RGBA,
 * the position and colour of the raster bars, and the star field. Inputs and expected results
 * stand side by side in tables, so a changed formula shows up as a wrong number. The star tests
 * first fix where place_stars puts the field, then how move_star advances a single star.
 */
#include <gtest/gtest.h>

#include "intro/effects/panel.h"
#include "intro/effects/raster_bars.h"
#include "intro/effects/starfield.h"

namespace {

TEST(Panel, OpaqueExactlyWhereGreenIsNotZero)
{
    // Pure red and pure blue must come out transparent however bright they are, while a green of 1
    // is already enough for full alpha.
    const uint8_t rgb[] = {
        0, 0, 0, 102, 119, 170, 51, 68, 119, 17, 34, 85, 255, 0, 0, 0, 0, 255, 0, 1, 0,
    };
    const uint8_t alpha[] = {0, 255, 255, 255, 0, 0, 255};
    constexpr int n = sizeof alpha;
    uint8_t rgba[4 * n];
    convert_logo(rgb, rgba, n);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(rgba[4 * i], rgb[3 * i]) << i;
        EXPECT_EQ(rgba[4 * i + 1], rgb[3 * i + 1]) << i;
        EXPECT_EQ(rgba[4 * i + 2], rgb[3 * i + 2]) << i;
        EXPECT_EQ(rgba[4 * i + 3], alpha[i]) << i;
    }
}

TEST(RasterBars, TopsFollowTheSwingFourStepsApart)
{
    // The offset is added to the swing: bar 0 at frame 0 moves from 58 to 68 with an offset of 10.
    struct {
        int bar;
        uint32_t frame;
        int offset, top;
    } const cases[] = {
        {0, 0, 0, 58},   {15, 0, 0, 69}, {0, 1, 0, 61},  {8, 0, 0, 116},          {0, 96, 0, 0},
        {0, 128, 0, 58}, {15, 1, 0, 67}, {0, 0, 10, 68}, {15, 0x7FFFFFFF, 0, 72},   // only the low seven bits of the
                                                                                    // counter count
    };
    for (const auto &c : cases)
        EXPECT_EQ(raster_bar_top(c.bar, c.frame, c.offset), c.top) << "bar " << c.bar << " frame " << c.frame;
}

TEST(RasterBars, ColoursAndLineIntensities)
{
    float rgb[3];
    raster_bar_colour(0, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
    raster_bar_colour(15, rgb);
    // Intensities may exceed 1, so whoever turns them into bytes has to clamp them.
    EXPECT_FLOAT_EQ(rgb[0], 1.875f);
    EXPECT_FLOAT_EQ(rgb[1], 1.4f * 0.9375f * 0.9375f);
    EXPECT_FLOAT_EQ(rgb[2], 0.09375f);
    const float third = 0.33333334f;
    const float factors[RASTER_BAR_LINES] = {0,         0,         third, third, 2 * third, 2 * third,
                                             2 * third, 2 * third, third, third, 0,         0};
    for (int k = 0; k < RASTER_BAR_LINES; k++)
        EXPECT_EQ(raster_bar_line_factor(k), factors[k]) << k;
}

TEST(Starfield, SameFieldEveryRunInsideItsBand)
{
    star_t stars[STAR_COUNT];
    place_stars(stars, STAR_COUNT, 0, 398);
    struct {
        int index, x, y, speed;
    } const known[] = {{0, 198, 186, 1}, {1, 235, 7, 3}, {2, 610, 255, 1}, {99, 315, 290, 2}};
    for (const auto &k : known) {
        EXPECT_EQ(stars[k.index].x, k.x) << k.index;
        EXPECT_EQ(stars[k.index].y, k.y) << k.index;
        EXPECT_EQ(stars[k.index].speed, k.speed) << k.index;
    }
    for (const star_t &s : stars) {
        EXPECT_TRUE(s.x >= 0 && s.x < 640) << s.x;
        EXPECT_TRUE(s.y >= 0 && s.y < 398) << s.y;
        EXPECT_TRUE(s.speed >= 1 && s.speed <= 3) << int(s.speed);
    }
    // A second call with another band must repeat the same x values: the generator starts afresh
    // in each call, and the band affects y alone.
    star_t again[STAR_COUNT];
    place_stars(again, STAR_COUNT, 100, 200);
    for (int i = 0; i < STAR_COUNT; i++) {
        EXPECT_EQ(again[i].x, stars[i].x);
        EXPECT_TRUE(again[i].y >= 100 && again[i].y < 200) << again[i].y;
    }
}

TEST(Starfield, MovesRightAndWraps)
{
    struct {
        // A step is three pixels times the speed, modulo 640: 639 + 9 = 648 wraps to 8, while 630
        // + 9 = 639 is still on the screen.
        int x, speed, next;
    } const cases[] = {{0, 1, 3}, {0, 2, 6}, {100, 3, 109}, {637, 1, 0}, {639, 3, 8}, {630, 3, 639}};
    for (const auto &c : cases) {
        star_t s{c.x, 50, static_cast<uint8_t>(c.speed)};
        move_star(s);
        EXPECT_EQ(s.x, c.next) << c.x << " at speed " << c.speed;
        EXPECT_EQ(s.y, 50);
    }
}

}   // namespace
