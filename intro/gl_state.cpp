/*
 * Sets matrices and capabilities outright instead of adjusting them, so repeated calls do no harm.
 */
#include "intro/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

void set_2d_projection()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye sits at z = 1, so vertices at z = 0 lie at distance 1, inside the 0.1 to 2.0 depth
    // range.
    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0.1, 2.0);
}

void set_untextured_state()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void set_textured_state()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
}
