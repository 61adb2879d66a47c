/*
 * Holds the arithmetic of the bars, free of OpenGL calls.
 */
#include "intro/data/tables.h"
#include "intro/effects/raster_bars.h"

namespace {

constexpr int BAR_PHASE_STEP = 4;   // bar i trails bar 0 by 4 i table steps
constexpr int SWING_CENTRE = 58;

constexpr float THIRD = 1.0f / 3.0f;
constexpr float line_factors[RASTER_BAR_LINES] = {
    0, 0, THIRD, THIRD, 2 * THIRD, 2 * THIRD, 2 * THIRD, 2 * THIRD, THIRD, THIRD, 0, 0,
};

}   // namespace

int raster_bar_top(int bar, uint32_t frame, int offset)
{
    const uint32_t phase = static_cast<uint32_t>(BAR_PHASE_STEP * bar);
    // The mask wraps the index: bar 3 in frame 120 reads entry (12 + 120) & 127 = 4.
    return swing_table[(phase + frame) & (SWING_TABLE_SIZE - 1)] + offset + SWING_CENTRE;
}

void raster_bar_colour(int bar, float rgb[3])
{
    const float d = static_cast<float>(bar) * 0.0625f;
    // Bar 0 is black; bar 8 has d = 0.5 and gets (1, 0.35, 0.05).
    rgb[0] = 2 * d;
    rgb[1] = 1.4f * d * d;
    rgb[2] = 0.1f * d;
}

float raster_bar_line_factor(int k) { return line_factors[k]; }
