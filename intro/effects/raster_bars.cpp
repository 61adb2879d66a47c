/*
 * Draws the bars as horizontal lines, with position, colour and line intensity taken from the
 * raster_bar functions.
 */
#include "intro/effects/raster_bars.h"

#include <GL/gl.h>

#include "intro/gl_state.h"

namespace {

uint32_t frame_counter;

}   // namespace

void draw_raster_bar(int y, float r, float g, float b)
{
    set_2d_projection();
    set_untextured_state();
    glBegin(GL_LINES);
    for (int k = 0; k < RASTER_BAR_LINES; k++) {
        const float f = raster_bar_line_factor(k);
        glColor4f(f * r, f * g, f * b, 1);
        glVertex2i(0, y + k);
        glVertex2i(SCREEN_WIDTH, y + k);
    }
    glEnd();
}

void draw_raster_bars(int offset)
{
    for (int i = 0; i < RASTER_BARS; i++) {
        float rgb[3];
        raster_bar_colour(i, rgb);
        draw_raster_bar(raster_bar_top(i, frame_counter, offset), rgb[0], rgb[1], rgb[2]);
    }
    // Stepped after the loop, so all bars of one picture share a frame number and the swing
    // advances per call, not by time.
    frame_counter++;
}
