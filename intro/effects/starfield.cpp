/*
 * Draws the stars as points from one static array. The first call places them, so top and bottom
 * have no effect on later calls; each call moves every star before drawing it.
 */
#include "intro/effects/starfield.h"

#include <GL/gl.h>

#include "intro/gl_state.h"

namespace {

star_t stars[STAR_COUNT];
bool placed;

constexpr float TRAIL_NEAR = 0.6640625f;
constexpr float TRAIL_FAR = 0.33203125f;

void point(int x, int y, float grey)
{
    glColor4f(grey, grey, grey, 1);
    glVertex2i(x, y);
}

}   // namespace

void draw_starfield(int top, int bottom)
{
    set_2d_projection();
    set_untextured_state();
    if (!placed) {
        place_stars(stars, STAR_COUNT, top, bottom);
        placed = true;
    }
    glPointSize(2.0f);
    glBegin(GL_POINTS);
    for (star_t &s : stars) {
        move_star(s);
        point(s.x, s.y, 1.0f);
        // Near the left edge the trail falls off screen instead of wrapping to the right.
        point(s.x - 1, s.y, TRAIL_NEAR);
        point(s.x - 2, s.y, TRAIL_FAR);
    }
    glEnd();
}
