/*
 * Draws the floor as flat quads stacked downward, a running offset putting each band directly
 * under the one before.
 */
#include "intro/effects/gradient_bands.h"

#include <GL/gl.h>

#include "intro/data/bands.h"
#include "intro/gl_state.h"

void draw_gradient_bands(int top)
{
    set_2d_projection();
    set_untextured_state();
    int s = 0;
    for (const gradient_band_t &band : gradient_bands) {
        // Heights 16, 20, 24: the third band starts at top + 36.
        const int h = 2 * band.half_height;
        glColor4f(0, 0, band.blue / 255.0f, 1);
        glBegin(GL_QUADS);
        glVertex2i(0, top + s);
        glVertex2i(SCREEN_WIDTH, top + s);
        glVertex2i(SCREEN_WIDTH, top + s + h);
        glVertex2i(0, top + s + h);
        glEnd();
        s += h;
    }
}
